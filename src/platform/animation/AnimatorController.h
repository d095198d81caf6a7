#pragma once
// An animation controller as data: named states, each playing a clip, and the transitions
// between them. A controller is read once from JSON (see ControllerLoader.h and
// assets/animation/README.md) and then shared, unchanged, by every Animator that plays it;
// all per-object playback state lives in the Animator.
#include <cstddef>
#include <glm/vec4.hpp>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

// One keyframe. Values of every width are kept in a vec4: a number uses x, a vector x..z,
// a colour r, g, b, a as x, y, z, w; a bool is 0 or 1.
struct AnimationKey {
    float time = 0.0f;
    glm::vec4 value{0.0f};
};

// What a track writes on its target object.
enum class TrackProperty {
    position,  // Transform.localPosition
    rotation,  // Transform.localRotation, keyed as Euler angles in degrees
    scale,     // Transform.localScale
    active,    // GameObject active flag (always stepped)
    field,     // a component field reached by name through VisitFields
};

struct AnimationTrack {
    std::string target;         // child path from the animator's object; "" is the object itself
    TrackProperty property = TrackProperty::position;
    std::string componentType;  // field tracks: the component's TypeName(); empty = any component
    std::string fieldName;      // field tracks: the field's name
    int channel = -1;           // a single channel (x/y/z/w or r/g/b/a), or -1 for the whole value
    int width = 1;              // values per key: 1..4
    bool step = false;          // hold each key until the next instead of blending
    std::vector<AnimationKey> keys;  // sorted by time, never empty
    // Played instead of keys for a player who asked for reduced motion, always held from key
    // to key: a slide becomes a cut (or the fade of another track), a flash stays dark.
    // Empty: the track plays its keys either way.
    std::vector<AnimationKey> reducedKeys;
    std::size_t propertyIndex = 0;   // the AnimatedProperty this track writes
    // Every key holds one value (reduced keys too): the track samples the same at any time, so
    // an idle loop that rests its target does not need writing again as its clock runs.
    bool constant = false;

    // The value at time t (seconds into the clip): linear between keys, held outside them.
    glm::vec4 Sample(float t, bool reducedMotion = false) const;
    // Bits of the channels this track writes.
    unsigned Channels() const { return channel >= 0 ? 1u << channel : (1u << width) - 1u; }
};

// One thing some track writes: tracks of several clips that write the same field of the
// same target share it, so an Animator resolves it once and keeps its original value.
// Whether the animators of the running app play the reduced keys of their tracks; per app,
// so a test's fresh app starts with full motion.
struct AnimationSettings {
    bool reducedMotion = false;
};
AnimationSettings& Animation();

struct AnimatedProperty {
    std::string target;
    TrackProperty property = TrackProperty::position;
    std::string componentType;
    std::string fieldName;
    unsigned channels = 0;  // bit i: some track writes channel i

    std::string Describe() const;
};

struct AnimationEvent {
    float time = 0.0f;
    std::string operation;
};

struct AnimationClip {
    std::string name;
    float length = 0.0f;
    bool loop = false;
    bool unscaled = false;  // plays on unscaled time (runs while the time scale is 0)
    std::vector<AnimationEvent> events;  // sorted by time, stable for equal times
    std::vector<AnimationTrack> tracks;
    // Every track is constant: the clip poses the same at any time, so a loop of it rests.
    bool still = false;
    bool reducedKeys = false;  // some track has keys of its own for reduced motion
};

struct AnimatorCondition {
    std::string parameter;
    bool value = true;
};

struct AnimatorTransition {
    std::size_t to = 0;                        // target state index
    std::string trigger;                       // empty: no trigger needed
    std::size_t triggerIndex = 0;              // of `trigger` in AnimatorController::triggers
    std::vector<AnimatorCondition> conditions;  // flag values that must all hold
    std::optional<float> exitTime;             // normalized time of the source state to wait for
    bool toSelf = false;                       // any-state transitions: may re-enter the current state
};

struct AnimatorState {
    std::string name;
    std::optional<std::size_t> clip;  // none: an empty state, complete at once
    float speed = 1.0f;
    std::vector<AnimatorTransition> transitions;
};

class AnimatorController {
public:
    std::string source;  // file path or label it was read from, for log lines
    std::vector<AnimationClip> clips;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyState;  // checked before the current state's own
    std::size_t defaultState = 0;
    std::map<std::string, bool, std::less<>> flagDefaults;
    std::vector<AnimatedProperty> properties;  // see AnimationTrack::propertyIndex
    std::vector<std::string> triggers;         // each trigger some transition waits for, once
    // Nothing but this controller writes what its tracks write (a block's "motion" child), so
    // a resting animator need not look at it: only what it is told wakes it.
    bool soleWriter = false;

    bool empty() const { return states.empty(); }
    std::optional<std::size_t> FindState(std::string_view name) const;
    const AnimationClip* ClipOf(std::size_t state) const {  // asked several times a frame per animator
        if (state >= states.size() || !states[state].clip) return nullptr;
        return &clips[*states[state].clip];
    }
    bool FlagDefault(std::string_view name) const;
};

}  // namespace tw
