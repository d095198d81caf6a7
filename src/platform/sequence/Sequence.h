#pragma once
// Timed sequences as C++20 coroutines. A component starts one with StartSequence(); its
// first part runs at once, up to the first co_await, and the app resumes it on later frames:
//
//   Sequence Fade(float seconds) {
//       co_await WaitForSeconds(seconds);   // scaled time: frozen while the game is paused
//       co_await NextFrame();
//   }
//
// Take coroutine parameters by value; never keep references to locals of the caller.
//
// Coroutine frames are recycled, so sequences started all run long make no heap calls:
// - A frame's storage comes from a free list of its size class (64-byte steps up to
//   kRecycledFrameLimit bytes); a frame that ends goes back on that list, not to the heap.
//   Larger frames come from the heap and go back to it.
// - Once the lists hold what a run needs at once, starting and ending sequences make no
//   heap calls (the frame's parameters may: a std::string parameter still copies).
// - A WaitUntil keeps its condition in itself, and so in the frame of the sequence that
//   waits: waiting on a condition makes no heap call, whatever the condition captures.
// - Sequences run on the app's thread only; the lists are not locked.
// - ReleaseRecycledFrames() gives the idle frames back to the heap; the app calls it when it
//   goes. Frames still in use are unaffected and return to the (new) lists when they end.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace tw {

namespace detail {
inline constexpr std::size_t kRecycledFrameLimit = 1024;
void* AllocateFrame(std::size_t size);
void FreeFrame(void* frame, std::size_t size) noexcept;
}  // namespace detail

// Gives the idle recycled coroutine frames back to the heap.
void ReleaseRecycledFrames() noexcept;
// How many idle frames the free lists hold (for tests).
std::size_t RecycledFrameCount() noexcept;

enum class WaitKind { none, nextFrame, scaled, unscaled, endOfFrame, until, sequence };

// What a suspended WaitUntil waits for, as the scheduler asks it: the awaiter itself lives
// in the waiting coroutine's frame until the wait is over.
struct WaitCondition {
    bool (*holds)(void* awaiter) = nullptr;
    void* awaiter = nullptr;
    explicit operator bool() const { return holds != nullptr; }
    bool operator()() const { return holds(awaiter); }
};

class Sequence {
public:
    struct promise_type {
        WaitKind wait = WaitKind::none;
        double until = 0.0;         // for scaled and unscaled waits: the clock value to reach
        std::int64_t frame = 0;     // frame in which the wait began
        WaitCondition condition;    // for a WaitUntil
        std::uint64_t other = 0;    // the sequence waited for

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
        static void* operator new(std::size_t size) { return detail::AllocateFrame(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { detail::FreeFrame(frame, size); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    // Hands the coroutine over to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_{};
};

// Identifies a started sequence; an empty handle (id 0) stops nothing.
struct SequenceHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(const SequenceHandle&, const SequenceHandle&) = default;
};

namespace detail {
// The clock values an awaitable needs when it suspends; supplied by the running app.
double ScaledNow();
double UnscaledNow();
std::int64_t FrameNow();
bool InEndOfFramePhase();
bool SequenceRunning(std::uint64_t id);

struct WaitBase {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Waits this many seconds of scaled game time; a zero wait still yields one frame.
struct WaitForSeconds : detail::WaitBase {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
    void await_suspend(Sequence::Handle h) const {
        auto& p = h.promise();
        p.wait = WaitKind::scaled;
        p.until = detail::ScaledNow() + seconds;
        p.frame = detail::FrameNow();
    }
};

// Waits this many seconds of unscaled time (goes on while the game is paused).
struct WaitForSecondsRealtime : detail::WaitBase {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
    void await_suspend(Sequence::Handle h) const {
        auto& p = h.promise();
        p.wait = WaitKind::unscaled;
        p.until = detail::UnscaledNow() + seconds;
        p.frame = detail::FrameNow();
    }
};

// Resumes in the next frame, after the frame steps.
struct NextFrame : detail::WaitBase {
    void await_suspend(Sequence::Handle h) const {
        h.promise().wait = WaitKind::nextFrame;
        h.promise().frame = detail::FrameNow();
    }
};

// Resumes at the end of this frame (or of the next one, when already at the end).
struct EndOfFrame : detail::WaitBase {
    void await_suspend(Sequence::Handle h) const {
        h.promise().wait = WaitKind::endOfFrame;
        h.promise().frame = detail::FrameNow() + (detail::InEndOfFramePhase() ? 1 : 0);
    }
};

// Resumes on the first later frame on which the condition holds; no wait if it holds now.
// A condition that captures anything with a destructor (a string, a shared_ptr) is written
// outside the co_await, as a named waiter or a named lambda: GCC 12 destroys a lambda
// written inside a co_await expression twice.
//
//   WaitUntil read([pending] { return pending->done; });
//   co_await read;
template <class Condition>
struct WaitUntil {
    explicit WaitUntil(Condition c) : condition(std::move(c)) {}
    Condition condition;
    bool await_ready() { return condition(); }
    void await_suspend(Sequence::Handle h) {
        auto& p = h.promise();
        p.wait = WaitKind::until;
        p.condition = {[](void* self) -> bool { return static_cast<WaitUntil*>(self)->condition(); }, this};
        p.frame = detail::FrameNow();
    }
    void await_resume() const noexcept {}
};

// Waits until another sequence has ended or was stopped.
struct WaitForSequence {
    explicit WaitForSequence(SequenceHandle s) : target(s) {}
    SequenceHandle target;
    bool await_ready() const { return !detail::SequenceRunning(target.id); }
    void await_suspend(Sequence::Handle h) const {
        h.promise().wait = WaitKind::sequence;
        h.promise().other = target.id;
        h.promise().frame = detail::FrameNow();
    }
    void await_resume() const noexcept {}
};
inline WaitForSequence operator co_await(SequenceHandle s) { return WaitForSequence(s); }

}  // namespace tw
