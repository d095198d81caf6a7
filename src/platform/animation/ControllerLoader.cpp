/*
 * Reads animator controllers from JSON text or asset files and shares the parsed result through a
 * cache. ControllerParser builds a controller in passes: clips before the states that name them,
 * then transition targets once the states are known, and last the numbering of properties and
 * triggers. Bad input throws ParseProblem, which ParseAnimatorController turns into an error text;
 * the loading functions log that and hand out a controller with no states. The cache maps, guarded
 * by one mutex, keep a file's controller with its stamp, so an unchanged file is not parsed again.
 */
#include "platform/animation/ControllerLoader.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/app/App.h"
#include "platform/log/DevLog.h"
#include "platform/scene/Color.h"

namespace tw {

namespace {

using nlohmann::json;

// Thrown inside this file only: the first problem found ends the parse.
struct ParseProblem {
    // Path to the offending JSON value, built up as the helpers descend, such as
    // clips.open.tracks[0].keys[2].time. ParseAnimatorController prints it between the source
    // label and what.
    std::string where;
    std::string what;
};

constexpr float kTimeSlack = 1e-4f;  // keys and events may sit a hair past the clip's end

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Declared noreturn so that a function such as ChannelIndex may end in a call to it with no return
// value after.
[[noreturn]] void Fail(const std::string& where, std::string what) { throw ParseProblem{where, std::move(what)}; }

std::string KindName(const json& v) {
    if (v.is_null()) return "null";
    if (v.is_boolean()) return "a bool";
    if (v.is_number()) return "a number";
    if (v.is_string()) return "a string";
    if (v.is_array()) return "an array";
    return "an object";
}

// Rejects keys a section does not know, so a misspelt "exitTime" is reported instead of
// silently ignored. Keys starting with '_' are free for comments.
void CheckKeys(const json& obj, const std::string& where, std::initializer_list<std::string_view> known) {
    for (const auto& [key, value] : obj.items()) {
        if (!key.empty() && key[0] == '_') continue;
        if (std::find(known.begin(), known.end(), key) == known.end()) Fail(where, "unknown key " + Quote(key));
    }
}

// Runs ahead of CheckKeys and the Opt helpers, since find() on a value that is not an object finds
// nothing and optional fields would quietly take their defaults.
const json& RequireObject(const json& v, const std::string& where) {
    if (!v.is_object()) Fail(where, "expected an object, got " + KindName(v));
    return v;
}

float NumberAt(const json& v, const std::string& where) {
    if (!v.is_number()) Fail(where, "expected a number, got " + KindName(v));
    return v.get<float>();
}

float OptNumber(const json& obj, const char* key, float fallback, const std::string& where) {
    const auto it = obj.find(key);
    return it == obj.end() ? fallback : NumberAt(*it, where + "." + key);
}

bool OptBool(const json& obj, const char* key, bool fallback, const std::string& where) {
    const auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    if (!it->is_boolean()) Fail(where + "." + key, "expected true or false, got " + KindName(*it));
    return it->get<bool>();
}

// An absent key and an empty string both come back empty, so callers that need a value test for
// empty and report the two alike.
std::string OptString(const json& obj, const char* key, const std::string& where) {
    const auto it = obj.find(key);
    if (it == obj.end()) return {};
    if (!it->is_string()) Fail(where + "." + key, "expected a string, got " + KindName(*it));
    return it->get<std::string>();
}

// --- track properties -----------------------------------------------------------------

int ChannelIndex(std::string_view c, const std::string& where) {
    static constexpr std::pair<std::string_view, int> kChannels[] = {{"x", 0}, {"y", 1}, {"z", 2}, {"w", 3},
                                                                     {"r", 0}, {"g", 1}, {"b", 2}, {"a", 3}};
    for (const auto& [name, index] : kChannels)
        if (name == c) return index;
    Fail(where, "unknown channel " + Quote(c) + " (use x, y, z, w or r, g, b, a)");
}

std::vector<std::string> SplitDots(const std::string& s) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, '.')) parts.push_back(part);
    // getline yields no piece after a final dot, so "color." would come back as just "color"; the
    // extra empty part lets ParseProperty refuse it.
    if (!s.empty() && s.back() == '.') parts.emplace_back();
    return parts;
}

// "position", "rotation.y", "active", "MeshRenderer.color", "CanvasGroup.alpha", "color.a".
void ParseProperty(const std::string& text, AnimationTrack& track, const std::string& where) {
    const std::vector<std::string> parts = SplitDots(text);
    // Refuses "", ".x" and "a..b". Past this check a part has at least one character, so
    // parts[0][0] below exists.
    if (parts.empty() || std::any_of(parts.begin(), parts.end(), [](const std::string& p) { return p.empty(); }))
        Fail(where, "bad property " + Quote(text));
    // Index of the first part not yet used: 1 after a plain name, 2 after a component and its
    // field. What stands there is the channel, and anything after that is an error.
    // "MeshRenderer.color.a" gives componentType MeshRenderer, fieldName color and channel 3.
    std::size_t next = 1;
    // The case of the first letter decides: a capital means a component name. The cast matters
    // because isupper is undefined for negative char values, which bytes outside ASCII can be.
    if (std::isupper(static_cast<unsigned char>(parts[0][0]))) {
        if (parts.size() < 2) Fail(where, "property " + Quote(text) + " names a component but no field");
        track.property = TrackProperty::field;
        track.componentType = parts[0];
        track.fieldName = parts[1];
        next = 2;
    } else if (parts[0] == "position") {
        track.property = TrackProperty::position;
    } else if (parts[0] == "rotation") {
        track.property = TrackProperty::rotation;
    } else if (parts[0] == "scale") {
        track.property = TrackProperty::scale;
    } else if (parts[0] == "active") {
        track.property = TrackProperty::active;
    } else {
        track.property = TrackProperty::field;  // a field of whichever component has it
        track.fieldName = parts[0];
    }
    if (next < parts.size()) {
        if (track.property == TrackProperty::active) Fail(where, "\"active\" has no channels");
        track.channel = ChannelIndex(parts[next], where);
        ++next;
    }
    if (next < parts.size()) Fail(where, "bad property " + Quote(text));
}

std::optional<Color> HexColor(std::string_view s) {
    if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9)) return std::nullopt;
    std::uint8_t bytes[4] = {0, 0, 0, 255};
    // i steps over pairs of digits, and j starts at 1 to skip the '#'. For "#FF8000" i is 0, 2 and
    // 4, which gives 255, 128 and 0 and leaves alpha at 255; with nine characters i also reaches 6
    // and fills alpha.
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
        int v = 0;
        for (std::size_t j = 1; j <= 2; ++j) {
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i + j])));
            int d = -1;
            if (c >= '0' && c <= '9') d = c - '0';
            if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
            if (d < 0) return std::nullopt;
            v = v * 16 + d;
        }
        bytes[i / 2] = static_cast<std::uint8_t>(v);
    }
    return Color::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
}

// width counts the components filled; the others stay 0. isBool is kept apart because a bool has
// width 1 like a number, yet makes its track stepped.
struct KeyValue {
    glm::vec4 value{0.0f};
    int width = 1;
    bool isBool = false;
};

KeyValue ParseKeyValue(const json& v, const std::string& where) {
    KeyValue out;
    if (v.is_boolean()) {
        out.value.x = v.get<bool>() ? 1.0f : 0.0f;
        out.isBool = true;
    } else if (v.is_number()) {
        out.value.x = v.get<float>();
    } else if (v.is_string()) {
        const auto c = HexColor(v.get<std::string>());
        if (!c) Fail(where, "expected a colour as \"#RRGGBB\" or \"#RRGGBBAA\", got " + Quote(v.get<std::string>()));
        out.value = {c->r, c->g, c->b, c->a};
        out.width = 4;
    } else if (v.is_array() && !v.empty() && v.size() <= 4) {
        out.width = static_cast<int>(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) out.value[static_cast<int>(i)] = NumberAt(v[i], where);
    } else {
        Fail(where, "expected a number, bool, colour or array of 1 to 4 numbers, got " + KindName(v));
    }
    return out;
}

// Appends to track.keys and sets width and, where needed, step. The property and channel must be
// parsed already, because the shape checks at the end depend on them, and track.keys must be empty
// on entry, since the order check compares with its last key.
void ParseKeys(const json& keys, AnimationTrack& track, float length, const std::string& where) {
    if (!keys.is_array() || keys.empty()) Fail(where, "expected a non-empty array of keys");
    bool anyBool = false;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string at = where + "[" + std::to_string(i) + "]";
        const json& k = keys[i];
        const json* timeJson = nullptr;
        const json* valueJson = nullptr;
        if (k.is_array() && k.size() == 2) {
            timeJson = &k[0];
            valueJson = &k[1];
        } else if (k.is_object()) {
            CheckKeys(k, at, {"time", "value"});
            if (!k.contains("time") || !k.contains("value")) Fail(at, "a key needs \"time\" and \"value\"");
            timeJson = &k["time"];
            valueJson = &k["value"];
        } else {
            Fail(at, "expected [time, value] or {\"time\": .., \"value\": ..}");
        }
        AnimationKey key;
        key.time = NumberAt(*timeJson, at + ".time");
        if (key.time < 0.0f) Fail(at, "key time is negative");
        // With a length of 1, a key at 1.00005 passes and one at 1.01 does not. The time is kept
        // as given, unlike an event's, which is cut to the length.
        if (key.time > length + kTimeSlack)
            Fail(at, "key time " + std::to_string(key.time) + " is past the clip length " + std::to_string(length));
        // Equal times are allowed and make a jump: with keys at 0, 0.5, 0.5 and 1, Sample blends
        // towards the first 0.5 key and starts from the second at 0.5 itself. Sample's binary
        // search relies on this order.
        if (!track.keys.empty() && key.time < track.keys.back().time) Fail(at, "keys must be in time order");
        const KeyValue value = ParseKeyValue(*valueJson, at + ".value");
        if (i == 0) track.width = value.width;
        if (value.width != track.width)
            Fail(at, "key has " + std::to_string(value.width) + " values, the first key has " +
                         std::to_string(track.width));
        anyBool = anyBool || value.isBool;
        key.value = value.value;
        track.keys.push_back(key);
    }
    // One bool among the keys is enough to step the whole track, since a blend would pass through
    // values between false and true.
    if (anyBool || track.property == TrackProperty::active) track.step = true;
    // Transform values have three parts, so channel index 3 (w or a) is refused and a whole-value
    // track needs three numbers per key. Field tracks get no such check, as the field is known
    // here only by name.
    const bool transformProperty = track.property == TrackProperty::position ||
                                   track.property == TrackProperty::rotation || track.property == TrackProperty::scale;
    if (track.channel >= 0 && track.width != 1) Fail(where, "a single channel takes one number per key");
    if (transformProperty && track.channel >= 3) Fail(where, "position, rotation and scale have channels x, y, z");
    if (transformProperty && track.channel < 0 && track.width != 3) Fail(where, "expected [x, y, z] values");
    if (track.property == TrackProperty::active && track.width != 1) Fail(where, "expected true or false values");
}

AnimationTrack ParseTrack(const json& t, float length, const std::string& where) {
    RequireObject(t, where);
    CheckKeys(t, where, {"target", "property", "keys", "step", "reduced"});
    AnimationTrack track;
    track.target = OptString(t, "target", where);
    const std::string property = OptString(t, "property", where);
    if (property.empty()) Fail(where, "a track needs a \"property\"");
    ParseProperty(property, track, where + ".property");
    if (!t.contains("keys")) Fail(where, "a track needs \"keys\"");
    ParseKeys(t["keys"], track, length, where + ".keys");
    // The file can turn stepping on but not off: "step": false leaves a track of bools or of the
    // active flag stepped.
    track.step = OptBool(t, "step", track.step, where) || track.step;
    if (t.contains("reduced")) {
        // The copy carries the property and channel, so the reduced keys go through the same
        // checks. Its keys must be cleared first, or a reduced key at 0 would be compared with the
        // last normal key, say at 1, and refused as out of order.
        AnimationTrack reduced = track;
        reduced.keys.clear();
        ParseKeys(t["reduced"], reduced, length, where + ".reduced");
        if (reduced.width != track.width) Fail(where + ".reduced", "the reduced keys take values like the keys");
        track.reducedKeys = std::move(reduced.keys);
    }
    return track;
}

AnimationEvent ParseEvent(const json& e, float length, const std::string& where) {
    RequireObject(e, where);
    CheckKeys(e, where, {"time", "call"});
    AnimationEvent event;
    event.time = OptNumber(e, "time", 0.0f, where);
    event.operation = OptString(e, "call", where);
    if (event.operation.empty()) Fail(where, "an event needs the operation to \"call\"");
    if (event.time < 0.0f) Fail(where + ".time", "event time is negative");
    if (event.time > length + kTimeSlack)
        Fail(where + ".time",
             "event time " + std::to_string(event.time) + " is past the clip length " + std::to_string(length));
    event.time = std::min(event.time, length);
    return event;
}

AnimationClip ParseClip(const json& c, std::string name, bool unscaledDefault, const std::string& where) {
    RequireObject(c, where);
    CheckKeys(c, where, {"length", "loop", "unscaled", "events", "tracks"});
    AnimationClip clip;
    clip.name = std::move(name);
    // Read ahead of the events and tracks, whose times are checked against it. An absent length is
    // 0, so such a clip takes keys and events only at time 0, give or take the slack.
    clip.length = OptNumber(c, "length", 0.0f, where);
    if (clip.length < 0.0f) Fail(where + ".length", "length is negative");
    clip.loop = OptBool(c, "loop", false, where);
    if (clip.loop && clip.length <= 0.0f) Fail(where, "a looping clip needs a length above 0");
    clip.unscaled = OptBool(c, "unscaled", unscaledDefault, where);
    if (const auto it = c.find("events"); it != c.end()) {
        if (!it->is_array()) Fail(where + ".events", "expected an array");
        for (std::size_t i = 0; i < it->size(); ++i)
            clip.events.push_back(ParseEvent((*it)[i], clip.length, where + ".events[" + std::to_string(i) + "]"));
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    if (const auto it = c.find("tracks"); it != c.end()) {
        if (!it->is_array()) Fail(where + ".tracks", "expected an array");
        for (std::size_t i = 0; i < it->size(); ++i)
            clip.tracks.push_back(ParseTrack((*it)[i], clip.length, where + ".tracks[" + std::to_string(i) + "]"));
    }
    return clip;
}

// --- states and transitions -----------------------------------------------------------

// A transition before its target name is resolved.
struct PendingTransition {
    std::string to;
    std::string where;
    // Points into a transition vector of the controller under construction, so that vector must
    // not grow between the recording of this pointer and ResolveTransitions.
    AnimatorTransition* slot;
};

// Leaves the target index at 0 and gives the target's name back through toName, as the state it
// names may come later in the file. triggerIndex is likewise filled in later, by NumberTriggers.
AnimatorTransition ParseTransition(const json& t, const std::string& where, std::string& toName) {
    RequireObject(t, where);
    CheckKeys(t, where, {"to", "trigger", "when", "exitTime", "toSelf"});
    AnimatorTransition tr;
    toName = OptString(t, "to", where);
    if (toName.empty()) Fail(where, "a transition needs a target state \"to\"");
    tr.trigger = OptString(t, "trigger", where);
    if (const auto it = t.find("when"); it != t.end()) {
        if (!it->is_object()) Fail(where + ".when", "expected an object of flag names and values");
        for (const auto& [flag, value] : it->items()) {
            if (!value.is_boolean()) Fail(where + ".when." + flag, "expected true or false, got " + KindName(value));
            tr.conditions.push_back({flag, value.get<bool>()});
        }
    }
    if (t.contains("exitTime")) {
        tr.exitTime = NumberAt(t["exitTime"], where + ".exitTime");
        if (*tr.exitTime < 0.0f) Fail(where + ".exitTime", "exit time is negative");
    }
    tr.toSelf = OptBool(t, "toSelf", false, where);
    // An empty "when" object counts as no condition. exitTime is tested for presence, not value,
    // so an exit time of 0 is enough by itself.
    if (tr.trigger.empty() && tr.conditions.empty() && !tr.exitTime)
        Fail(where, "a transition needs a \"trigger\", a \"when\" or an \"exitTime\"");
    return tr;
}

// Good for one Parse: clipIndex_ and pending_ are filled along the way and not cleared.
class ControllerParser {
public:
    std::shared_ptr<AnimatorController> Parse(const json& root) {
        RequireObject(root, "top level");
        CheckKeys(root, "top level", {"parameters", "unscaled", "soleWriter", "clips", "states", "anyState", "default"});
        auto controller = std::make_shared<AnimatorController>();
        out_ = controller.get();
        unscaledDefault_ = OptBool(root, "unscaled", false, "top level");
        out_->soleWriter = OptBool(root, "soleWriter", false, "top level");
        // The order matters: states look up named clips in clipIndex_, transitions and the default
        // look up states by name, and NumberTracks has to see the inline clips that ParseStates
        // adds. A throw on the way releases the half-built controller.
        ParseParameters(root);
        ParseClips(root);
        ParseStates(root);
        ParseAnyState(root);
        ResolveTransitions();
        ParseDefault(root);
        NumberTracks();
        NumberTriggers();
        return controller;
    }

private:
    void ParseParameters(const json& root) {
        const auto it = root.find("parameters");
        if (it == root.end()) return;
        RequireObject(*it, "parameters");
        for (const auto& [name, value] : it->items()) {
            if (!value.is_boolean()) Fail("parameters." + name, "a flag's default is true or false");
            out_->flagDefaults[name] = value.get<bool>();
        }
    }

    void ParseClips(const json& root) {
        const auto it = root.find("clips");
        if (it == root.end()) return;
        RequireObject(*it, "clips");
        for (const auto& [name, clip] : it->items()) {
            clipIndex_[name] = out_->clips.size();
            out_->clips.push_back(ParseClip(clip, name, unscaledDefault_, "clips." + name));
        }
    }

    void ParseStates(const json& root) {
        const auto it = root.find("states");
        // At least one state is required, which also makes the initial defaultState of 0 a valid
        // index.
        if (it == root.end() || !it->is_array() || it->empty()) Fail("states", "expected a non-empty array of states");
        // With room reserved for the states, the vector does not relocate while ParseState records
        // pointers into their transition lists.
        out_->states.reserve(it->size());
        for (std::size_t i = 0; i < it->size(); ++i) ParseState((*it)[i], "states[" + std::to_string(i) + "]");
    }

    void ParseState(const json& s, const std::string& where) {
        RequireObject(s, where);
        CheckKeys(s, where, {"name", "clip", "speed", "transitions"});
        AnimatorState state;
        state.name = OptString(s, "name", where);
        if (state.name.empty()) Fail(where, "a state needs a \"name\"");
        if (out_->FindState(state.name)) Fail(where, "a second state named " + Quote(state.name));
        state.speed = OptNumber(s, "speed", 1.0f, where);
        if (state.speed < 0.0f) Fail(where + ".speed", "speed is negative");
        if (const auto c = s.find("clip"); c != s.end()) {
            if (c->is_string()) {
                const auto found = clipIndex_.find(c->get<std::string>());
                if (found == clipIndex_.end()) Fail(where + ".clip", "no clip named " + Quote(c->get<std::string>()));
                state.clip = found->second;
            } else {
                // A clip written inside the state joins the same list and takes the state's name.
                // It is not entered in clipIndex_, so another state cannot refer to it by name.
                // The index is taken before the push: with 3 clips present it is 3.
                state.clip = out_->clips.size();
                out_->clips.push_back(ParseClip(*c, state.name, unscaledDefault_, where + ".clip"));
            }
        }
        out_->states.push_back(std::move(state));
        // Transitions are parsed after the state is stored so that their slots stay put.
        if (const auto t = s.find("transitions"); t != s.end())
            ParseTransitionList(*t, where + ".transitions", out_->states.back().transitions);
    }

    void ParseAnyState(const json& root) {
        if (const auto it = root.find("anyState"); it != root.end())
            ParseTransitionList(*it, "anyState", out_->anyState);
    }

    void ParseTransitionList(const json& list, const std::string& where, std::vector<AnimatorTransition>& into) {
        if (!list.is_array()) Fail(where, "expected an array of transitions");
        // Targets wait in a list of their own because into may reallocate as it grows. Pointers to
        // its elements are taken in the second loop, after the last push_back.
        std::vector<std::string> targets;
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::string to;
            into.push_back(ParseTransition(list[i], where + "[" + std::to_string(i) + "]", to));
            targets.push_back(std::move(to));
        }
        for (std::size_t i = 0; i < into.size(); ++i)
            pending_.push_back({targets[i], where + "[" + std::to_string(i) + "].to", &into[i]});
    }

    void ResolveTransitions() {
        for (const PendingTransition& p : pending_) {
            const auto target = out_->FindState(p.to);
            if (!target) Fail(p.where, "no state named " + Quote(p.to));
            p.slot->to = *target;
        }
    }

    void ParseDefault(const json& root) {
        const std::string name = OptString(root, "default", "top level");
        if (name.empty()) return;
        const auto found = out_->FindState(name);
        if (!found) Fail("default", "no state named " + Quote(name));
        out_->defaultState = *found;
    }

    // True for an empty list, where the lambda and its front() do not run; a track without reduced
    // keys relies on this.
    static bool HoldsOneValue(const std::vector<AnimationKey>& keys) {
        return std::all_of(keys.begin(), keys.end(),
                           [&keys](const AnimationKey& k) { return k.value == keys.front().value; });
    }

    // Gathers the distinct things the tracks write, across all clips.
    void NumberTracks() {
        std::vector<AnimatedProperty>& props = out_->properties;
        for (AnimationClip& clip : out_->clips) {
            clip.still = true;
            for (AnimationTrack& track : clip.tracks) {
                // The channel is not part of the comparison, so "position.x" in one clip and
                // "position.y" in another share one property if the target is the same; their bits
                // 1 and 2 combine to a channels value of 3.
                const auto same = [&](const AnimatedProperty& p) {
                    return p.target == track.target && p.property == track.property &&
                           p.componentType == track.componentType && p.fieldName == track.fieldName;
                };
                auto it = std::find_if(props.begin(), props.end(), same);
                if (it == props.end())
                    it = props.insert(props.end(), AnimatedProperty{track.target, track.property, track.componentType,
                                                                    track.fieldName, 0u});
                it->channels |= track.Channels();
                // Stored as an index and not a pointer, since props can still grow and move its
                // elements.
                track.propertyIndex = static_cast<std::size_t>(it - props.begin());
                // Each list is compared with its own first key, so keys resting at 1 and reduced
                // keys resting at 0 still count as constant.
                track.constant = HoldsOneValue(track.keys) && HoldsOneValue(track.reducedKeys);
                clip.still = clip.still && track.constant;
                clip.reducedKeys = clip.reducedKeys || !track.reducedKeys.empty();
            }
        }
    }

    // Gives every trigger name a transition waits for its place in the controller's list.
    void NumberTriggers() {
        std::vector<std::string>& names = out_->triggers;
        const auto number = [&names](AnimatorTransition& t) {
            // Leaves triggerIndex at 0, which is also the first trigger's index, so the index
            // means something only when the trigger name is not empty.
            if (t.trigger.empty()) return;
            auto it = std::find(names.begin(), names.end(), t.trigger);
            if (it == names.end()) it = names.insert(names.end(), t.trigger);
            t.triggerIndex = static_cast<std::size_t>(it - names.begin());
        };
        for (AnimatorTransition& t : out_->anyState) number(t);
        for (AnimatorState& state : out_->states)
            for (AnimatorTransition& t : state.transitions) number(t);
    }

    AnimatorController* out_ = nullptr;
    bool unscaledDefault_ = false;
    std::map<std::string, std::size_t> clipIndex_;
    std::vector<PendingTransition> pending_;
};

std::string StripJsonExceptionPrefix(std::string message) {
    // "[json.exception.parse_error.101] parse error at line 2, column 3: ..." -> "parse error at ..."
    if (!message.empty() && message[0] == '[') {
        const auto close = message.find("] ");
        if (close != std::string::npos) message.erase(0, close + 2);
    }
    return message;
}

std::shared_ptr<const AnimatorController> EmptyController(std::string_view source) {
    auto controller = std::make_shared<AnimatorController>();
    controller->source = source;
    return controller;
}

// --- the file cache -------------------------------------------------------------------

struct FileStamp {
    // Two default stamps compare equal, so a file that was missing and still is counts as
    // unchanged.
    bool exists = false;
    std::filesystem::file_time_type time{};
    std::uintmax_t size = 0;
    bool operator==(const FileStamp&) const = default;
};

struct CacheEntry {
    std::filesystem::path file;
    FileStamp stamp;
    std::shared_ptr<const AnimatorController> controller;
};

// Files by full normalized path, so each asset folder has its own and two spellings of one
// file share a parse. The spellings asked for are kept too, per asset folder, so that a
// later ask of a known file finds it without building a path: the loader makes no heap
// call for an animator that joins during play.
std::mutex g_cacheMutex;
// std::map leaves its nodes in place as it grows, which is what lets g_spellings hold plain
// pointers to these entries.
std::map<std::string, CacheEntry> g_cache;
std::map<std::string, std::map<std::string, CacheEntry*, std::less<>>, std::less<>> g_spellings;

// A missing file or a folder gives the default stamp. The error_code overloads keep a file that
// vanishes between these calls from throwing.
FileStamp StampOf(const std::filesystem::path& file) {
    std::error_code ec;
    FileStamp stamp;
    if (!std::filesystem::is_regular_file(file, ec)) return stamp;
    stamp.exists = true;
    stamp.time = std::filesystem::last_write_time(file, ec);
    stamp.size = std::filesystem::file_size(file, ec);
    return stamp;
}

bool InsideAssets(const std::filesystem::path& rel) {
    return !rel.empty() && !rel.is_absolute() &&
           std::none_of(rel.begin(), rel.end(), [](const std::filesystem::path& p) { return p == ".."; });
}

std::shared_ptr<const AnimatorController> ReadControllerFile(const std::filesystem::path& file,
                                                             const std::string& label, bool exists) {
    if (!exists) {
        Log("Animator controller " + label + ": file not found");
        return EmptyController(label);
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A failed open sets the fail state without eof and ends up here. An empty file gets through
    // and is reported by the JSON parser instead.
    if (!in && !in.eof()) {
        Log("Animator controller " + label + ": the file cannot be read");
        return EmptyController(label);
    }
    return AnimatorControllerFromText(text.str(), label);
}

}  // namespace

// Returns null on failure and writes to error only then, if the caller gave one.
// AnimatorControllerFromText builds on this and replaces the null with an empty controller.
std::shared_ptr<const AnimatorController> ParseAnimatorController(std::string_view text, std::string_view source,
                                                                  std::string* error) {
    const std::string label(source);
    json root;
    try {
        root = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        if (error) *error = label + ": " + StripJsonExceptionPrefix(e.what());
        return nullptr;
    }
    try {
        auto controller = ControllerParser().Parse(root);
        controller->source = label;
        return controller;
    } catch (const ParseProblem& p) {
        if (error) *error = label + ": " + p.where + ": " + p.what;
    } catch (const json::exception& e) {
        if (error) *error = label + ": " + StripJsonExceptionPrefix(e.what());
    }
    return nullptr;
}

std::shared_ptr<const AnimatorController> AnimatorControllerFromText(std::string_view text, std::string_view source) {
    std::string error;
    if (auto controller = ParseAnimatorController(text, source, &error)) return controller;
    Log("Animator controller " + error);
    return EmptyController(source);
}

std::shared_ptr<const AnimatorController> LoadAnimatorController(const std::string& assetRelativePath) {
    namespace fs = std::filesystem;
    const App* app = App::TryCurrent();
    const std::string_view folder = app ? std::string_view(app->assetPath()) : std::string_view();
    {
        std::lock_guard lock(g_cacheMutex);
        if (const auto f = g_spellings.find(folder); f != g_spellings.end())
            if (const auto it = f->second.find(assetRelativePath); it != f->second.end()) {
                CacheEntry& entry = *it->second;
                // Missing and broken files are covered too: their empty controller is cached with
                // the stamp, so the problem is not logged again while the file stays the same. A
                // different stamp falls through to the full lookup below.
                if (StampOf(entry.file) == entry.stamp) return entry.controller;
            }
    }
    const fs::path rel(assetRelativePath);
    if (!InsideAssets(rel)) {
        Log("Animator controller " + assetRelativePath + ": only files inside the asset folder are read");
        return EmptyController(assetRelativePath);
    }
    const fs::path file = fs::path(folder) / rel;
    // "ui/./door.json" and "ui/door.json" normalize to one key, so the second finds the entry made
    // by the first.
    const std::string key = file.lexically_normal().string();
    // Taken before the file is read. If the file changes in between, the stored stamp is the older
    // one, and the next load sees a difference and reads again.
    const FileStamp stamp = StampOf(file);
    std::shared_ptr<const AnimatorController> controller;
    {
        std::lock_guard lock(g_cacheMutex);
        const auto it = g_cache.find(key);
        if (it != g_cache.end() && it->second.stamp == stamp) controller = it->second.controller;
    }
    // The lock is not held while reading and parsing, so other threads can still be served from
    // the cache. Two threads may parse the same file at once; the later store stays in the cache
    // and both get a usable controller.
    if (!controller) controller = ReadControllerFile(file, assetRelativePath, stamp.exists);
    std::lock_guard lock(g_cacheMutex);
    // An existing entry is overwritten in place, so spellings that already point at it see the new
    // controller. Whoever still holds the old one keeps it alive through the shared_ptr.
    CacheEntry& entry = g_cache[key];
    entry = CacheEntry{file, stamp, controller};
    g_spellings[std::string(folder)][assetRelativePath] = &entry;
    return controller;
}

std::size_t PreloadAnimatorControllers(const std::string& assetRelativeFolder) {
    namespace fs = std::filesystem;
    const App* app = App::TryCurrent();
    const fs::path root = app ? fs::path(app->assetPath()) : fs::path();
    std::error_code ec;
    std::vector<std::string> files;
    // A missing folder sets ec and ends the loop at once, giving a count of 0.
    for (fs::recursive_directory_iterator it(root / assetRelativeFolder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json")
            files.push_back(it->path().lexically_relative(root).generic_string());
    // In name order, so that what a bad file logs comes out the same on every machine.
    std::sort(files.begin(), files.end());
    // Each load also stores this relative path, with forward slashes, as a spelling, so a later
    // load that passes the same text is answered from the first lookup.
    for (const std::string& rel : files) LoadAnimatorController(rel);
    return files.size();
}

void ClearAnimatorControllerCache() {
    std::lock_guard lock(g_cacheMutex);
    // The spellings hold pointers into g_cache, so both maps must be emptied under the one lock.
    // Controllers already handed out live on with their holders.
    g_spellings.clear();
    g_cache.clear();
}

}  // namespace tw
