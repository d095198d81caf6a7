// Preloaded into a windowed program (LD_PRELOAD) to count what one frame costs: heap
// allocations, draw calls and presented frames (SDL_GL_SwapWindow), with the processor and
// wall time between frames. Figures start after TW_MEASURE_WARMUP presented frames (default
// 60) and last TW_MEASURE_FRAMES frames (default: to the end); they are written as
// "name<TAB>value" lines to TW_MEASURE_OUT at exit. TW_MEASURE_T0 (the
// launch time, nanoseconds of CLOCK_REALTIME) gives the time to the first presented frame.
// Draw calls are caught where libepoxy looks the functions up (dlsym and GetProcAddress),
// since a program that dispatches through epoxy never calls the GL library by name.
// With TW_MEASURE_SPLIT=1 the counted heap calls are also split by who makes them
// ("heap_by_*"): the first caller past the C and C++ runtimes (and the program's own copies
// of their templates) is in the program itself (our code), in the GL driver, in SDL and the
// window system, in the sound libraries, or elsewhere; calls on threads other than the one
// that presents are counted apart whoever makes them. Walking each call's stack slows the
// frames, so the times of such a run are not the program's. With TW_MEASURE_SITES set to a
// path as well, the presenting thread's heap calls are written there by their stacks from our
// code on (for a library's, from our call into it) and whose they are: offsets into the
// program for addr2line, or a library's name and offset.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

extern void* __libc_malloc(size_t);
extern void* __libc_calloc(size_t, size_t);
extern void* __libc_realloc(void*, size_t);
extern void* __libc_memalign(size_t, size_t);

static unsigned long long g_heap, g_draws, g_swaps;

// --- who makes the heap calls -------------------------------------------------------------
// The address ranges of the modules loaded when counting starts, each with its kind.
enum Kind { kRuntime, kOurs, kGl, kWindow, kSound, kElsewhere, kThreads, kKinds };
static const char* const kKindNames[kKinds] = {"runtime", "ours", "gl", "window", "sound", "elsewhere", "threads"};
struct Range {
    uintptr_t lo, hi;
    enum Kind kind;
};
static struct Range g_ranges[512];
static int g_rangeCount;
static uintptr_t g_programBase;  // the program's load address, for the sites' offsets
static int g_splitting;          // set while the counted frames run
static pid_t g_presenter;        // the thread that presents
static unsigned long long g_byKind[kKinds];
static __thread int t_inside;    // a heap call made while one is being attributed

static int Contains(const char* path, const char* part) { return strstr(path, part) != NULL; }

static enum Kind KindOfModule(const char* path, int isProgram) {
    if (isProgram) return kOurs;
    const char* name = strrchr(path, '/');
    name = name ? name + 1 : path;
    if (Contains(name, "tw_counters") || Contains(name, "libc.so") || Contains(name, "libstdc++") ||
        Contains(name, "libgcc_s") || Contains(name, "ld-linux") || Contains(name, "libm.so"))
        return kRuntime;
    if (Contains(name, "libSDL2_mixer") || Contains(name, "libasound") || Contains(name, "libpulse") ||
        Contains(name, "vorbis") || Contains(name, "libogg") || Contains(name, "libopus") || Contains(name, "FLAC") ||
        Contains(name, "mpg123") || Contains(name, "modplug") || Contains(name, "xmp") || Contains(name, "wavpack") ||
        Contains(name, "fluidsynth") || Contains(name, "sndfile") || Contains(name, "pipewire"))
        return kSound;
    if (Contains(name, "libSDL2") || Contains(name, "libX") || Contains(name, "libxcb") || Contains(name, "libxkb") ||
        Contains(name, "libwayland") || Contains(name, "libdecor") || Contains(name, "libdbus") || Contains(name, "libudev"))
        return kWindow;
    if (Contains(name, "libGL") || Contains(name, "libEGL") || Contains(name, "libepoxy") || Contains(name, "libgallium") ||
        Contains(name, "libLLVM") || Contains(name, "libglapi") || Contains(name, "_dri") || Contains(name, "libdrm") ||
        Contains(name, "libgbm") || Contains(name, "libvulkan") || Contains(name, "libexpat") || Contains(name, "libz.so") ||
        Contains(name, "libzstd") || Contains(name, "libelf") || Contains(name, "libsensors") || Contains(name, "libffi"))
        return kGl;
    return kElsewhere;
}

static int NoteModule(struct dl_phdr_info* info, size_t size, void* data) {
    (void)size;
    (void)data;
    const int isProgram = info->dlpi_name == NULL || info->dlpi_name[0] == '\0';
    if (isProgram) g_programBase = (uintptr_t)info->dlpi_addr;
    const enum Kind kind = KindOfModule(isProgram ? "" : info->dlpi_name, isProgram);
    for (int i = 0; i < info->dlpi_phnum && g_rangeCount < (int)(sizeof g_ranges / sizeof g_ranges[0]); ++i) {
        const ElfW(Phdr)* ph = &info->dlpi_phdr[i];
        if (ph->p_type != PT_LOAD || !(ph->p_flags & PF_X)) continue;
        const uintptr_t lo = (uintptr_t)info->dlpi_addr + (uintptr_t)ph->p_vaddr;
        g_ranges[g_rangeCount++] = (struct Range){lo, lo + (uintptr_t)ph->p_memsz, kind};
    }
    return 0;
}

static enum Kind KindOf(uintptr_t address) {
    for (int i = 0; i < g_rangeCount; ++i)
        if (address >= g_ranges[i].lo && address < g_ranges[i].hi) return g_ranges[i].kind;
    return kElsewhere;  // code loaded since, or made at run time (the driver's shaders)
}

// A frame in the program that the libraries may call too: a function the program exports,
// such as its copy of a C++ library template, which the dynamic linker hands every library
// that asks for one (the shader compiler making its strings). Only exported functions have a
// name dladdr finds; the answers are kept by address.
static int Exported(uintptr_t address) {
    enum { kSlots = 1024 };
    static uintptr_t seen[kSlots];
    static unsigned char answer[kSlots];
    const size_t slot = (address >> 2) % kSlots;
    if (__atomic_load_n(&seen[slot], __ATOMIC_ACQUIRE) == address) return answer[slot];
    Dl_info where;
    const int exported = dladdr((void*)address, &where) && where.dli_sname != NULL;
    answer[slot] = (unsigned char)exported;
    __atomic_store_n(&seen[slot], address, __ATOMIC_RELEASE);
    return exported;
}

// The stacks of the heap calls, from their first frames in our code (for a library's heap
// call, the call into the library that made it), by whose they are.
enum { kSiteDepth = 8, kSites = 4096 };
struct Site {
    uintptr_t frames[kSiteDepth];
    enum Kind kind;
    unsigned long long count;
};
static struct Site g_sites[kSites];
static int g_keepSites;
static pid_t g_lock;  // of the sites, between threads (any thread may call into our code)

static void NoteSite(void* const* stack, int depth, int first, enum Kind kind) {
    uintptr_t frames[kSiteDepth] = {0};
    for (int i = first, k = 0; i < depth && k < kSiteDepth; ++i, ++k) frames[k] = (uintptr_t)stack[i];
    unsigned long long hash = 1469598103934665603ull;
    for (int k = 0; k < kSiteDepth; ++k) hash = (hash ^ frames[k]) * 1099511628211ull;
    hash = (hash ^ (unsigned)kind) * 1099511628211ull;
    const pid_t me = gettid();
    pid_t none = 0;
    while (!__atomic_compare_exchange_n(&g_lock, &none, me, 0, __ATOMIC_ACQUIRE, __ATOMIC_RELAXED)) none = 0;
    for (unsigned long long probe = 0; probe < kSites; ++probe) {
        struct Site* site = &g_sites[(hash + probe) % kSites];
        if (site->count == 0) {
            memcpy(site->frames, frames, sizeof frames);
            site->kind = kind;
        }
        if (site->kind == kind && memcmp(site->frames, frames, sizeof frames) == 0) {
            ++site->count;
            break;
        }
    }
    __atomic_store_n(&g_lock, 0, __ATOMIC_RELEASE);
}

static void Attribute(void) {
    if (!g_splitting || t_inside) return;
    t_inside = 1;
    enum Kind kind = kThreads;
    if (gettid() == g_presenter) {
        void* stack[48];
        const int depth = backtrace(stack, 48);
        kind = kElsewhere;
        int i = 1;
        for (; i < depth; ++i) {
            const enum Kind k = KindOf((uintptr_t)stack[i]);
            if (k == kRuntime || (k == kOurs && Exported((uintptr_t)stack[i]))) continue;
            kind = k;
            break;
        }
        if (g_keepSites) {
            while (i < depth && (KindOf((uintptr_t)stack[i]) != kOurs || Exported((uintptr_t)stack[i]))) ++i;
            if (i < depth) NoteSite(stack, depth, i, kind);
        }
    }
    __atomic_add_fetch(&g_byKind[kind], 1, __ATOMIC_RELAXED);
    t_inside = 0;
}

static void StartSplitting(void) {
    const char* split = getenv("TW_MEASURE_SPLIT");
    if (!split || strcmp(split, "1") != 0) return;
    void* stack[4];
    backtrace(stack, 4);  // loads the unwinder now, not inside a counted heap call
    g_rangeCount = 0;
    dl_iterate_phdr(NoteModule, NULL);
    g_presenter = gettid();
    g_keepSites = getenv("TW_MEASURE_SITES") != NULL;
    g_splitting = 1;
}

void* malloc(size_t n) {
    __atomic_add_fetch(&g_heap, 1, __ATOMIC_RELAXED);
    Attribute();
    return __libc_malloc(n);
}
void* calloc(size_t count, size_t n) {
    __atomic_add_fetch(&g_heap, 1, __ATOMIC_RELAXED);
    Attribute();
    return __libc_calloc(count, n);
}
void* realloc(void* p, size_t n) {
    __atomic_add_fetch(&g_heap, 1, __ATOMIC_RELAXED);
    Attribute();
    return __libc_realloc(p, n);
}
void* memalign(size_t align, size_t n) {
    __atomic_add_fetch(&g_heap, 1, __ATOMIC_RELAXED);
    Attribute();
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
    unsigned long long byKind[kKinds];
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
    struct Snapshot s = {g_heap, g_draws, g_swaps, CpuSeconds(), Seconds(CLOCK_MONOTONIC), {0}};
    for (int k = 0; k < kKinds; ++k) s.byKind[k] = __atomic_load_n(&g_byKind[k], __ATOMIC_RELAXED);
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
        StartSplitting();
        g_warm = Take();
        g_haveWarm = 1;
    }
    if (g_haveWarm && (Frames() <= 0 || (long)(g_swaps - g_warm.swaps) <= Frames())) g_last = Take();
    else if (g_haveWarm) g_splitting = 0;  // past the counted frames: no more stacks to walk
}

// The sites of the heap calls, most calls first: "count<TAB>whose<TAB>offset offset ...".
static void WriteSites(void) {
    const char* path = getenv("TW_MEASURE_SITES");
    if (!path) return;
    FILE* out = fopen(path, "w");
    if (!out) return;
    g_splitting = 0;
    for (;;) {
        struct Site* most = NULL;
        for (int i = 0; i < kSites; ++i)
            if (g_sites[i].count && (!most || g_sites[i].count > most->count)) most = &g_sites[i];
        if (!most) break;
        fprintf(out, "%llu\t%s\t", most->count, kKindNames[most->kind]);
        for (int k = 0; k < kSiteDepth && most->frames[k]; ++k) {
            const uintptr_t at = most->frames[k];
            Dl_info where;
            if (KindOf(at) == kOurs || !dladdr((void*)at, &where) || !where.dli_fname)
                fprintf(out, " 0x%lx", (unsigned long)(at - g_programBase));
            else
                fprintf(out, " %s+0x%lx", strrchr(where.dli_fname, '/') ? strrchr(where.dli_fname, '/') + 1 : where.dli_fname,
                        (unsigned long)(at - (uintptr_t)where.dli_fbase));
        }
        fputc('\n', out);
        most->count = 0;
    }
    fclose(out);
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
        for (int k = kOurs; k < kKinds && g_rangeCount > 0; ++k)
            fprintf(out, "heap_by_%s\t%.1f\n", kKindNames[k], (double)(g_last.byKind[k] - g_warm.byKind[k]) / frames);
    }
    fprintf(out, "first_frame_s\t%.3f\n", g_firstFrame);
    fprintf(out, "peak_rss_mb\t%.1f\n", (double)u.ru_maxrss / 1024.0);
    fprintf(out, "heap_total\t%llu\n", g_heap);
    fclose(out);
    WriteSites();
}
