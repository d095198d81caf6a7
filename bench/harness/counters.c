// Preloaded into a windowed program (LD_PRELOAD) to count what one frame costs: heap
// allocations, draw calls and presented frames (SDL_GL_SwapWindow), with the processor and
// wall time between frames. Figures start after TW_MEASURE_WARMUP presented frames (default
// 60) and last TW_MEASURE_FRAMES frames (default: to the end); they are written as
// "name<TAB>value" lines to TW_MEASURE_OUT at exit. TW_MEASURE_T0 (the
// launch time, nanoseconds of CLOCK_REALTIME) gives the time to the first presented frame.
// Draw calls are caught where libepoxy looks the functions up (dlsym and GetProcAddress),
// since a program that dispatches through epoxy never calls the GL library by name.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <time.h>

extern void* __libc_malloc(size_t);
extern void* __libc_calloc(size_t, size_t);
extern void* __libc_realloc(void*, size_t);
extern void* __libc_memalign(size_t, size_t);

static unsigned long long g_heap, g_draws, g_swaps;

void* malloc(size_t n) {
    __atomic_add_fetch(&g_heap, 1, __ATOMIC_RELAXED);
    return __libc_malloc(n);
}
void* calloc(size_t count, size_t n) {
    __atomic_add_fetch(&g_heap, 1, __ATOMIC_RELAXED);
    return __libc_calloc(count, n);
}
void* realloc(void* p, size_t n) {
    __atomic_add_fetch(&g_heap, 1, __ATOMIC_RELAXED);
    return __libc_realloc(p, n);
}
void* memalign(size_t align, size_t n) {
    __atomic_add_fetch(&g_heap, 1, __ATOMIC_RELAXED);
    return __libc_memalign(align, n);
}
void* aligned_alloc(size_t align, size_t n) { return memalign(align, n); }
int posix_memalign(void** out, size_t align, size_t n) {
    void* p = memalign(align, n);
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}

// --- the real dlsym, found by version since ours hides it ---------------------------------
typedef void* (*DlsymFn)(void*, const char*);
static DlsymFn RealDlsym(void) {
    static DlsymFn real;
    if (!real) real = (DlsymFn)dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.34");
    if (!real) real = (DlsymFn)dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.2.5");
    return real;
}

// --- draw calls ---------------------------------------------------------------------------
typedef unsigned GLenum;
typedef int GLint;
typedef int GLsizei;
static void (*real_DrawArrays)(GLenum, GLint, GLsizei);
static void (*real_DrawElements)(GLenum, GLsizei, GLenum, const void*);
static void (*real_DrawArraysInstanced)(GLenum, GLint, GLsizei, GLsizei);
static void (*real_DrawElementsInstanced)(GLenum, GLsizei, GLenum, const void*, GLsizei);
static void (*real_DrawRangeElements)(GLenum, unsigned, unsigned, GLsizei, GLenum, const void*);
static void (*real_DrawElementsBaseVertex)(GLenum, GLsizei, GLenum, const void*, GLint);

#define COUNT() __atomic_add_fetch(&g_draws, 1, __ATOMIC_RELAXED)
static void my_DrawArrays(GLenum m, GLint f, GLsizei c) { COUNT(); real_DrawArrays(m, f, c); }
static void my_DrawElements(GLenum m, GLsizei c, GLenum t, const void* i) { COUNT(); real_DrawElements(m, c, t, i); }
static void my_DrawArraysInstanced(GLenum m, GLint f, GLsizei c, GLsizei n) {
    COUNT();
    real_DrawArraysInstanced(m, f, c, n);
}
static void my_DrawElementsInstanced(GLenum m, GLsizei c, GLenum t, const void* i, GLsizei n) {
    COUNT();
    real_DrawElementsInstanced(m, c, t, i, n);
}
static void my_DrawRangeElements(GLenum m, unsigned s, unsigned e, GLsizei c, GLenum t, const void* i) {
    COUNT();
    real_DrawRangeElements(m, s, e, c, t, i);
}
static void my_DrawElementsBaseVertex(GLenum m, GLsizei c, GLenum t, const void* i, GLint b) {
    COUNT();
    real_DrawElementsBaseVertex(m, c, t, i, b);
}

// Wraps a draw function by name; anything else passes through.
static void* Wrap(const char* name, void* fn) {
    if (!fn || !name) return fn;
#define WRAP(n)                                   \
    if (strcmp(name, "gl" #n) == 0) {             \
        *(void**)&real_##n = fn;                  \
        return (void*)my_##n;                     \
    }
    WRAP(DrawArrays)
    WRAP(DrawElements)
    WRAP(DrawArraysInstanced)
    WRAP(DrawElementsInstanced)
    WRAP(DrawRangeElements)
    WRAP(DrawElementsBaseVertex)
    return fn;
}

typedef void* (*GetProcFn)(const char*);
static GetProcFn real_glXGetProcAddressARB, real_glXGetProcAddress, real_eglGetProcAddress;
static void* my_glXGetProcAddressARB(const char* n) { return Wrap(n, real_glXGetProcAddressARB(n)); }
static void* my_glXGetProcAddress(const char* n) { return Wrap(n, real_glXGetProcAddress(n)); }
static void* my_eglGetProcAddress(const char* n) { return Wrap(n, real_eglGetProcAddress(n)); }

void* dlsym(void* handle, const char* name) {
    void* fn = RealDlsym()(handle, name);
    if (!fn || !name) return fn;
    if (strcmp(name, "glXGetProcAddressARB") == 0) {
        real_glXGetProcAddressARB = (GetProcFn)fn;
        return (void*)my_glXGetProcAddressARB;
    }
    if (strcmp(name, "glXGetProcAddress") == 0) {
        real_glXGetProcAddress = (GetProcFn)fn;
        return (void*)my_glXGetProcAddress;
    }
    if (strcmp(name, "eglGetProcAddress") == 0) {
        real_eglGetProcAddress = (GetProcFn)fn;
        return (void*)my_eglGetProcAddress;
    }
    return Wrap(name, fn);
}

// --- frames -------------------------------------------------------------------------------
struct Snapshot {
    unsigned long long heap, draws, swaps;
    double cpu, wall;
};
static struct Snapshot g_warm, g_last;
static double g_firstFrame = -1.0;
static int g_haveWarm;

static double Seconds(clockid_t clock) {
    struct timespec t;
    clock_gettime(clock, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}
static double CpuSeconds(void) {
    struct rusage u;
    getrusage(RUSAGE_SELF, &u);
    return (double)u.ru_utime.tv_sec + (double)u.ru_stime.tv_sec + ((double)u.ru_utime.tv_usec + (double)u.ru_stime.tv_usec) * 1e-6;
}
static struct Snapshot Take(void) {
    struct Snapshot s = {g_heap, g_draws, g_swaps, CpuSeconds(), Seconds(CLOCK_MONOTONIC)};
    return s;
}
static long Warmup(void) {
    const char* w = getenv("TW_MEASURE_WARMUP");
    return w ? atol(w) : 60;
}

static long Frames(void) {  // how many frames to count after the warm-up; 0: all
    const char* f = getenv("TW_MEASURE_FRAMES");
    return f ? atol(f) : 0;
}

void SDL_GL_SwapWindow(void* window) {
    static void (*real)(void*);
    if (!real) *(void**)&real = RealDlsym()(RTLD_NEXT, "SDL_GL_SwapWindow");
    real(window);
    ++g_swaps;
    if (g_firstFrame < 0.0) {
        const char* t0 = getenv("TW_MEASURE_T0");
        g_firstFrame = t0 ? Seconds(CLOCK_REALTIME) - (double)atoll(t0) * 1e-9 : 0.0;
    }
    if ((long)g_swaps == Warmup()) {
        g_warm = Take();
        g_haveWarm = 1;
    }
    if (g_haveWarm && (Frames() <= 0 || (long)(g_swaps - g_warm.swaps) <= Frames())) g_last = Take();
}

__attribute__((destructor)) static void Report(void) {
    const char* path = getenv("TW_MEASURE_OUT");
    if (!path) return;
    FILE* out = fopen(path, "w");
    if (!out) return;
    struct rusage u;
    getrusage(RUSAGE_SELF, &u);
    const double frames = (double)(g_last.swaps - g_warm.swaps);
    fprintf(out, "frames\t%.0f\n", frames);
    if (frames > 0) {
        fprintf(out, "cpu_ms\t%.2f\n", (g_last.cpu - g_warm.cpu) * 1e3 / frames);
        fprintf(out, "wall_ms\t%.2f\n", (g_last.wall - g_warm.wall) * 1e3 / frames);
        fprintf(out, "draws\t%.1f\n", (double)(g_last.draws - g_warm.draws) / frames);
        fprintf(out, "heap\t%.1f\n", (double)(g_last.heap - g_warm.heap) / frames);
    }
    fprintf(out, "first_frame_s\t%.3f\n", g_firstFrame);
    fprintf(out, "peak_rss_mb\t%.1f\n", (double)u.ru_maxrss / 1024.0);
    fprintf(out, "heap_total\t%llu\n", g_heap);
    fclose(out);
}
