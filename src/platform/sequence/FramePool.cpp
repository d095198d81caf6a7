// The free lists behind recycled coroutine frames (see Sequence.h).
#include <array>
#include <new>

#include "platform/sequence/Sequence.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// An idle frame stays poisoned but for its link, so a sequence used after its end still faults.
#define TW_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define TW_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define TW_POISON(p, n) ((void)(p), (void)(n))
#define TW_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace tw {
namespace {

constexpr std::size_t kStep = 64;
constexpr std::size_t kClasses = detail::kRecycledFrameLimit / kStep;

struct IdleFrame {
    IdleFrame* next;
};

struct FreeLists {
    std::array<IdleFrame*, kClasses> head{};
    std::size_t idle = 0;
};
FreeLists g_lists;

// Size class of a frame, or kClasses when it is too large to recycle.
std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kStep; }

}  // namespace

namespace detail {

void* AllocateFrame(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (c >= kClasses) return ::operator new(size);
    if (IdleFrame* f = g_lists.head[c]) {
        TW_UNPOISON(f, (c + 1) * kStep);
        g_lists.head[c] = f->next;
        --g_lists.idle;
        return f;
    }
    return ::operator new((c + 1) * kStep);
}

void FreeFrame(void* frame, std::size_t size) noexcept {
    if (!frame) return;
    const std::size_t c = ClassOf(size);
    if (c >= kClasses) {
        ::operator delete(frame);
        return;
    }
    auto* f = static_cast<IdleFrame*>(frame);
    f->next = g_lists.head[c];
    g_lists.head[c] = f;
    ++g_lists.idle;
    TW_POISON(reinterpret_cast<char*>(f) + sizeof(IdleFrame), (c + 1) * kStep - sizeof(IdleFrame));
}

}  // namespace detail

void ReleaseRecycledFrames() noexcept {
    for (std::size_t c = 0; c < kClasses; ++c) {
        while (IdleFrame* f = g_lists.head[c]) {
            TW_UNPOISON(f, (c + 1) * kStep);
            g_lists.head[c] = f->next;
            ::operator delete(f);
        }
    }
    g_lists.idle = 0;
}

std::size_t RecycledFrameCount() noexcept { return g_lists.idle; }

}  // namespace tw
