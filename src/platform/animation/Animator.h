#pragma once
// Plays an animation controller on its object: one current state whose clip advances every
// frame (after the timed sequences), transitions taken on named triggers, flag values or
// the clip's end, events that call named operations on the object's components, and
// keyframed tracks that pose the object, its children and their component fields.
//
//     animator->SetTrigger("collapse");      // the block's fall clip, which calls OnCollapseEnd
//     animator->SetBool("isHot", true);
//     if (animator->IsInState("idle")) ...
//
// Playback rules the game relies on:
// - A trigger stays set until a transition uses it (or ResetTrigger); flags keep their value.
// - Events fire exactly once per loop at their time, also when a frame jumps past it or over
//   a loop's end; a long frame fires the events of every loop it covers, in order (at most
//   kMaxLoopsPerFrame loops: the latest ones).
// - Deactivating the object (or disabling the animator) rewinds it: when it runs again it
//   starts over in the default state, with no triggers set and flags at their defaults, and
//   everything its tracks wrote is first put back to the value it had before the animator
//   first wrote it (so a pooled block comes back standing, not fallen).
// - While playing, values written by tracks stay as last written; leaving a state restores nothing.
// - One holding a still pose (a clip that has ended or loops constant keys, no event or exit
//   time ahead, no transition its parameters allow) rests out of the frame's animate list,
//   only looking each frame whether what its tracks wrote is still there; a trigger, a flag,
//   Play, a controller or speed change, or a write to one of its properties from elsewhere
//   wakes it, and it plays on as if it had never stopped. Playing a controller that says it
//   is the sole writer of its targets, it does not even look: only a trigger, a flag, Play,
//   a controller given or being enabled wake it (its clock runs on at the speed it rested at).
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace tw {

// Where a component keeps a field of its table, found by name once so that an animator's
// track can write it directly.
struct FieldSlot {
    enum class Type : std::uint8_t { none, boolean, integer, real, enumeration, vec2, vec3, quat, color };
    Type type = Type::none;
    void* at = nullptr;  // null: reached by name on every write (see Kept in Animator.cpp)
};

class Animator : public ComponentT<Animator> {
public:
    static constexpr int kMaxLoopsPerFrame = 32;
    static constexpr int kMaxTransitionsPerFrame = 16;

    Animator() = default;
    // A copy plays the same controller at the same speed, from the start.
    Animator(const Animator& other);

    // Asset path of the controller, e.g. "animation/block.json"; read when first needed and
    // again whenever this field changes.
    std::string controller;
    // Multiplies the clip time of every state; below 0 counts as 0.
    float speed = 1.0f;

    void VisitFields(FieldVisitor& v) override {
        v.Field("controller", controller);
        v.Field("speed", speed);
    }

    // Plays a controller given directly (from text, in tests and tools); clears `controller`.
    void SetController(std::shared_ptr<const AnimatorController> c);
    // Parses controller text (logging a bad one) and plays it.
    void SetControllerText(std::string_view json, std::string_view source = "inline controller");
    // The controller now played (loaded on demand); null when there is none.
    const AnimatorController* Controller() const;

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;

    // Jumps to a state at once, at a normalized time; false when there is no such state.
    bool Play(std::string_view state, float normalizedTime = 0.0f);
    // Name of the current state (the default state before the first frame); "" with no controller.
    std::string CurrentStateName() const;
    bool IsInState(std::string_view state) const;
    // Time in the current state over its clip's length; counts loops (2.5 = halfway through
    // the third). An empty or zero-length state reads 1.
    float NormalizedTime() const;
    // Seconds of clip time spent in the current state.
    float StateTime() const;

    // The events this animator will fire in the next `horizon` seconds of its clips' time
    // (times in seconds from now at the current speed), in order, if nothing else sets a
    // trigger meanwhile: a trigger already set is taken on the next frame, states left at
    // their exit time are followed. Lets game code see a machine's strike coming. The filling
    // form reuses the caller's buffer (asked every frame by the autoplay); an operation names
    // the controller's own text, good while this animator plays that controller.
    struct UpcomingEvent {
        float in = 0.0f;
        std::string_view operation;
    };
    void UpcomingEvents(float horizon, std::vector<UpcomingEvent>& out) const;
    std::vector<UpcomingEvent> UpcomingEvents(float horizon) const;

    // Calls the named operation on every component of this object; false (and one log line
    // per operation) when none of them knows it.
    bool SendEvent(std::string_view operation);

    // One frame of playback; the frame calls it from OnAnimate with the scaled and unscaled
    // frame times. Each clip takes the one it plays on.
    void Advance(float scaledDelta, float unscaledDelta);

    void OnAnimate() override;
    void OnRest() override;
    void OnDisable() override;
    // Whether it rests now (see above).
    bool resting() const { return resting_; }

private:
    // Where an animated property lives on this object, and its value before any track wrote it.
    // Found once and looked for again only when what was found is gone (the object, or a
    // field's component), so a frame writes straight into the transform or the field. An
    // object found by name stays bound while it lives, renamed or moved elsewhere.
    struct Binding {
        Ref<GameObject> target;
        Ref<Component> component;      // field properties
        GameObject* object = nullptr;  // target and component as last found; null: not found
        Component* owner = nullptr;    // (a field's binding always has both)
        FieldSlot slot;                // the field within `owner`
        glm::vec4 original{0.0f};
        bool captured = false;
        bool warned = false;
        // The last track write and the bytes it left: the same track at the same time over
        // those same bytes would write them again, so it is skipped (a clip at rest). Good
        // while the binding is Current().
        const AnimationTrack* lastTrack = nullptr;
        float lastTime = 0.0f;
        bool lastReduced = false;
        bool lastActive = false;                 // active tracks: the flag written
        const void* writtenAt = nullptr;         // other tracks: where the bytes are kept
        std::size_t writtenSize = 0;             // 0: not seen; the next write goes ahead
        std::array<std::byte, 16> written{};
        // A rotation's angles as this binding last set them, and the rotation they made: one
        // axis is written over them while the rotation is still that one, rather than over
        // angles read back off it (slower, and another set of angles past a quarter turn).
        glm::vec3 angles{0.0f};
        glm::quat turnedTo{0.0f, 0.0f, 0.0f, 0.0f};  // no rotation is this: none set yet

        // What was found last is still there: a couple of loads, asked every frame.
        bool Current() const {
            return object && target.GetObject() == object && component.GetObject() == owner;
        }
        bool Unchanged(const AnimationTrack& track, float t, bool reduced) const;
        bool Holds() const;  // the target still has what the last write left
        void Forget() {
            lastTrack = nullptr;
            writtenSize = 0;
        }
    };

    bool EnsureController() const;
    // Resting: the frames it sits out cost nothing; they are counted when it wakes.
    bool CanRest() const;
    void StartResting();
    bool Disturbed() const;  // something another part of the game changed wakes it
    void Wake();
    double RestedSeconds() const;  // clip seconds of the frames sat out
    double PlayedTime() const { return resting_ ? time_ + RestedSeconds() : time_; }
    // The played controller's trigger names and the set ones: index of `name` in its list,
    // or npos when it waits for no such trigger.
    std::size_t TriggerIndex(std::string_view name) const;
    // Moves the set triggers over to the indices of the controller now played.
    void SyncTriggers() const;
    void AddStray(std::string_view name) const;
    std::vector<std::string>::iterator FindStray(std::string_view name) const;  // end(): not a stray
    bool Held(std::string_view name) const;
    void Forget(std::string_view name);
    void ClearTriggers();
    bool FlagValue(std::string_view name) const;  // the controller is loaded
    // The transitions of the current state cannot be taken before this clip time (see quiet_).
    bool QuietBefore(double time) const;
    void NoteQuiet();
    // Next clip time at which the current clip has an event not yet fired (see nextEvent_).
    double NextEventAfterFired() const;
    void ResetPlayback();
    void EnsureEntered();
    void Enter(std::size_t state, double time);
    bool ConditionsHold(const AnimatorTransition& t) const;
    bool TriggerHeld(const AnimatorTransition& t) const;
    const AnimatorTransition* DueTransition() const;
    const AnimatorTransition* NextExitCrossing(double step, double& exitAt) const;
    void Take(const AnimatorTransition& t);
    double ClipLength() const;
    double ExitSeconds(const AnimatorTransition& t) const;
    // Fires the current clip's events after firedUpTo_ up to time `to`; false when playback
    // was interrupted by an event (state changed, object gone or deactivated).
    bool FireEvents(double to, bool leaving);
    bool FireEventsUpTo(double to, bool leaving);  // FireEvents past its quick answers
    bool StillPlaying(std::uint64_t serial) const;
    void ApplyTracks();
    // Writes one track's value at clip time t into its resolved binding.
    void ApplyTrack(const AnimationTrack& track, const AnimatedProperty& property, Binding& binding, float t,
                    bool reducedMotion);
    void RestoreOriginals();
    bool Resolve(const AnimatedProperty& property, Binding& binding);
    // Notes what the write just made left in its target (see Binding::Unchanged).
    static void Remember(const AnimatedProperty& property, Binding& binding, const AnimationTrack& track, float t,
                         bool reduced);
    bool ReadProperty(const AnimatedProperty& property, Binding& binding, glm::vec4& out);
    bool WriteProperty(const AnimatedProperty& property, Binding& binding, const glm::vec4& value, unsigned channels,
                       int width);
    void Warn(Binding& binding, const std::string& problem);

    // Controller resolution is cached; queries may load it.
    mutable std::shared_ptr<const AnimatorController> controller_;
    mutable std::string loadedPath_;
    mutable bool controllerChanged_ = false;

    // Playback; a copy or a rewind starts it over.
    bool entered_ = false;
    std::size_t state_ = 0;
    double time_ = 0.0;        // clip seconds in the current state
    double firedUpTo_ = -1.0;  // events up to this clip time have fired; < 0: none yet
    std::uint64_t serial_ = 0;  // changes whenever playback jumps (new state, rewind)
    // Set triggers, by their index in the trigger names of `heldFor_` (the transition checks
    // of a frame read them with no lookup), and apart from them the names it does not wait
    // for (slots below `strayCount_`; the strings are kept to be written over, not freed).
    // Moved over when another controller plays; the set is kept across a controller change.
    // The flags by index: the first 64 in a word (no heap for any controller the game has),
    // the rest, should a controller wait for more, in a list.
    class HeldTriggers {
    public:
        void Reset(std::size_t size) {
            low_ = 0;
            high_.assign(size > 64 ? size - 64 : 0, 0);
            count_ = 0;
        }
        bool operator[](std::size_t i) const { return i < 64 ? ((low_ >> i) & 1u) != 0 : high_[i - 64] != 0; }
        // Whether this changed it.
        bool Set(std::size_t i, bool on) {
            if ((*this)[i] == on) return false;
            if (i < 64)
                low_ ^= std::uint64_t{1} << i;
            else
                high_[i - 64] = on ? 1 : 0;
            count_ = on ? count_ + 1 : count_ - 1;
            return true;
        }
        bool Any() const { return count_ != 0; }
        void Clear() { Reset(high_.empty() ? 0 : high_.size() + 64); }

    private:
        std::uint64_t low_ = 0;
        std::vector<std::uint8_t> high_;
        std::size_t count_ = 0;
    };
    mutable HeldTriggers held_;
    mutable std::shared_ptr<const AnimatorController> heldFor_;
    mutable std::vector<std::string> strays_;
    mutable std::size_t strayCount_ = 0;
    struct Flag {
        std::string name;
        bool value = false;
    };
    std::vector<Flag> flags_;  // set ones, a handful at most
    // Moves on whenever a trigger or flag changes what the transitions could read.
    std::uint64_t parameters_ = 0;
    // The last transition check that found none to take, in playback `serial` with the
    // parameters at `parameters`: none can be taken until clip time `until`, the nearest exit
    // time it had not reached (a later check would find the same conditions failing).
    struct Quiet {
        std::uint64_t serial = ~std::uint64_t{0};
        std::uint64_t parameters = 0;
        double until = 0.0;
    } quiet_;
    // The clip time of the next event after firedUpTo_, found in playback `serial`; good
    // until an event fires.
    struct NextEvent {
        std::uint64_t serial = ~std::uint64_t{0};
        double at = 0.0;
    } nextEvent_;
    std::vector<Binding> bindings_;  // by AnimatorController::properties index; kept across rewinds
    bool resting_ = false;
    struct Rest {
        double since = 0.0;     // the app's animated time (scaled or unscaled, as the clip) then
        double rate = 0.0;      // clip seconds per second
        float speed = 0.0f;     // `speed` then
        bool reduced = false;   // reduced motion then, when the clip has keys for it
        bool unscaled = false;  // the clip plays on unscaled time
        const AnimationClip* clip = nullptr;  // null: none or no tracks
    } rest_;
    std::set<std::string, std::less<>> warnedOperations_;
    bool warnedTransitionLoop_ = false;
};

// The running app's listener told about every trigger set on any animator (the scenario
// runner records them). Null clears it.
using AnimatorTriggerListener = std::function<void(const Animator&, const std::string& trigger)>;
void SetAnimatorTriggerListener(AnimatorTriggerListener listener);

}  // namespace tw
