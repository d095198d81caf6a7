#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "platform/animation/ControllerLoader.h"
#include "platform/app/App.h"
#include "platform/log/DevLog.h"
#include "platform/scene/Math.h"
#include "platform/time/Time.h"

namespace tw {

namespace {

// Clip times closer than this count as equal, so an event at 0.5 fires on the frame whose
// summed float deltas land at 0.4999999.
constexpr double kEps = 1e-5;


// One field's value as channels: bit i of `channels` stands for x/r, y/g, z/b, w/a; bools,
// integers, floats and enumerations are channel 0; rotations are Euler degrees.
glm::vec4 ReadSlot(const FieldSlot& slot) {
    switch (slot.type) {
        case FieldSlot::Type::boolean: return glm::vec4(*static_cast<bool*>(slot.at) ? 1.0f : 0.0f, 0, 0, 0);
        case FieldSlot::Type::integer: return glm::vec4(static_cast<float>(*static_cast<int*>(slot.at)), 0, 0, 0);
        case FieldSlot::Type::real: return glm::vec4(*static_cast<float*>(slot.at), 0, 0, 0);
        case FieldSlot::Type::enumeration:
            return glm::vec4(static_cast<float>(static_cast<EnumField*>(slot.at)->get()), 0, 0, 0);
        case FieldSlot::Type::vec2: return glm::vec4(*static_cast<glm::vec2*>(slot.at), 0, 0);
        case FieldSlot::Type::vec3: return glm::vec4(*static_cast<glm::vec3*>(slot.at), 0);
        case FieldSlot::Type::quat: return glm::vec4(EulerAngles(*static_cast<glm::quat*>(slot.at)), 0);
        case FieldSlot::Type::color: {
            const Color& c = *static_cast<Color*>(slot.at);
            return glm::vec4(c.r, c.g, c.b, c.a);
        }
        case FieldSlot::Type::none: break;
    }
    return glm::vec4(0.0f);
}

// Writes the given channels of `value`; a `width` above 0 also asks for a field of that many
// channels (a colour takes 3 or 4). False when the field takes no values like these.
bool WriteSlot(const FieldSlot& slot, const glm::vec4& value, unsigned channels, int width) {
    int n = 1;
    int minWidth = 1;
    switch (slot.type) {
        case FieldSlot::Type::none: return false;
        case FieldSlot::Type::boolean:
        case FieldSlot::Type::integer:
        case FieldSlot::Type::real:
        case FieldSlot::Type::enumeration:
            if (channels != 1u || width > 1) return false;
            break;
        case FieldSlot::Type::vec2: n = minWidth = 2; break;
        case FieldSlot::Type::vec3:
        case FieldSlot::Type::quat: n = minWidth = 3; break;
        case FieldSlot::Type::color:
            n = 4;
            minWidth = 3;
            break;
    }
    const auto round = [](float v) { return static_cast<int>(std::lround(v)); };
    if (n == 1) {
        switch (slot.type) {
            case FieldSlot::Type::boolean: *static_cast<bool*>(slot.at) = value.x >= 0.5f; break;
            case FieldSlot::Type::integer: *static_cast<int*>(slot.at) = round(value.x); break;
            case FieldSlot::Type::real: *static_cast<float*>(slot.at) = value.x; break;
            default: static_cast<EnumField*>(slot.at)->set(round(value.x)); break;
        }
        return true;
    }
    const unsigned all = (1u << n) - 1u;
    if ((channels & ~all) != 0u || (width > 0 && (width < minWidth || width > n))) return false;
    glm::vec4 next = ReadSlot(slot);
    for (int i = 0; i < n; ++i)
        if (channels & (1u << i)) next[i] = value[i];
    switch (slot.type) {
        case FieldSlot::Type::vec2: *static_cast<glm::vec2*>(slot.at) = glm::vec2(next); break;
        case FieldSlot::Type::vec3: *static_cast<glm::vec3*>(slot.at) = glm::vec3(next); break;
        case FieldSlot::Type::quat: *static_cast<glm::quat*>(slot.at) = Euler(glm::vec3(next)); break;
        default: *static_cast<Color*>(slot.at) = Color{next.r, next.g, next.b, next.a}; break;
    }
    return true;
}

// Finds one field of a table by name, and reads it, writes it, or tells where it is kept.
class FieldAccess final : public FieldVisitor {
public:
    enum class Result { notFound, done, mismatch };

    // Tells where the field is kept (see slot()).
    explicit FieldAccess(std::string_view name) : name_(name), mode_(Mode::locate) {}
    // Reads the whole value (see value()).
    static FieldAccess Reader(std::string_view name) {
        FieldAccess a(name);
        a.mode_ = Mode::read;
        return a;
    }
    // Writes the given channels of `value` (see WriteSlot).
    FieldAccess(std::string_view name, const glm::vec4& value, unsigned channels, int width)
        : name_(name), value_(value), channels_(channels), width_(width), mode_(Mode::write) {}

    Result result() const { return result_; }
    const glm::vec4& value() const { return value_; }
    // Where a located field is kept; an enumeration's place is gone once the visit ends.
    const FieldSlot& slot() const { return slot_; }

    void Field(std::string_view name, bool& f) override { Found(name, {FieldSlot::Type::boolean, &f}); }
    void Field(std::string_view name, int& f) override { Found(name, {FieldSlot::Type::integer, &f}); }
    void Field(std::string_view name, float& f) override { Found(name, {FieldSlot::Type::real, &f}); }
    void Field(std::string_view name, EnumField f) override { Found(name, {FieldSlot::Type::enumeration, &f}); }
    void Field(std::string_view name, glm::vec2& f) override { Found(name, {FieldSlot::Type::vec2, &f}); }
    void Field(std::string_view name, glm::vec3& f) override { Found(name, {FieldSlot::Type::vec3, &f}); }
    void Field(std::string_view name, glm::quat& f) override { Found(name, {FieldSlot::Type::quat, &f}); }
    void Field(std::string_view name, Color& f) override { Found(name, {FieldSlot::Type::color, &f}); }
    void Field(std::string_view name, std::string&) override { RefuseIf(name); }
    void Field(std::string_view name, RefBase&) override { RefuseIf(name); }
    void Field(std::string_view name, RefListBase&) override { RefuseIf(name); }
    void Field(std::string_view name, std::vector<std::string>&) override { RefuseIf(name); }

private:
    enum class Mode { locate, read, write };
    bool Matches(std::string_view name) const { return result_ != Result::done && name == name_; }
    void RefuseIf(std::string_view name) {
        if (Matches(name)) result_ = Result::mismatch;
    }
    void Found(std::string_view name, const FieldSlot& slot) {
        if (!Matches(name)) return;
        switch (mode_) {
            case Mode::locate: slot_ = slot; break;
            case Mode::read: value_ = ReadSlot(slot); break;
            case Mode::write:
                if (!WriteSlot(slot, value_, channels_, width_)) {
                    result_ = Result::mismatch;
                    return;
                }
                break;
        }
        result_ = Result::done;
    }

    std::string_view name_;
    glm::vec4 value_{0.0f};
    unsigned channels_ = 0;
    int width_ = 0;
    Mode mode_;
    FieldSlot slot_;
    Result result_ = Result::notFound;
};

// Where a track may write a field directly: a member of the component, not an enumeration
// (reached through its accessors only during a visit) nor a value its table makes up.
FieldSlot Kept(const FieldSlot& slot, const Component& owner) {
    const auto start = reinterpret_cast<std::uintptr_t>(dynamic_cast<const void*>(&owner));
    const auto at = reinterpret_cast<std::uintptr_t>(slot.at);
    const bool member = at >= start && at < start + owner.ObjectSize();
    return slot.type != FieldSlot::Type::enumeration && member ? slot : FieldSlot{};
}

glm::vec3 Masked(glm::vec3 current, const glm::vec4& value, unsigned channels) {
    for (int i = 0; i < 3; ++i)
        if (channels & (1u << i)) current[i] = value[i];
    return current;
}

}  // namespace

// The components of an object by Ref, for a walk whose calls may add or remove some (or end
// one). All walks share one list, a walk within a walk (an event that sends another, on this
// animator or another) stacking its components after those of the walk it is in; read by
// index, as an inner walk may move the list.
class ComponentWalk {
public:
    explicit ComponentWalk(const GameObject& object) : begin_(List().size()) {
        for (const auto& c : object.components()) List().emplace_back(c.get());
        end_ = List().size();
    }
    ~ComponentWalk() {  // no tokens of gone components held on to
        List().erase(List().begin() + static_cast<std::ptrdiff_t>(begin_), List().end());
    }
    ComponentWalk(const ComponentWalk&) = delete;
    ComponentWalk& operator=(const ComponentWalk&) = delete;
    std::size_t size() const { return end_ - begin_; }
    Component* operator[](std::size_t i) const { return List()[begin_ + i].Get(); }

private:
    static std::vector<Ref<Component>>& List() {
        static std::vector<Ref<Component>> list;
        return list;
    }
    std::size_t begin_;
    std::size_t end_ = 0;
};

void SetAnimatorTriggerListener(AnimatorTriggerListener listener) {
    App* app = App::TryCurrent();
    if (!app) return;
    if (!listener) {
        app->listeners().trigger = nullptr;
        return;
    }
    app->listeners().trigger = [listener = std::move(listener)](const Object& animator, const std::string& trigger) {
        listener(static_cast<const Animator&>(animator), trigger);
    };
}

Animator::Animator(const Animator& other)
    : ComponentT<Animator>(other), controller(other.controller), speed(other.speed) {
    // The controller is read now (a template's once, for all its copies) and the bindings
    // sized, so that a copy's first frame makes no heap call; bound on entering.
    other.EnsureController();
    controller_ = other.controller_;
    loadedPath_ = other.loadedPath_;
    if (controller_) bindings_.resize(controller_->properties.size());
}

// --- controller ---------------------------------------------------------------------------

void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
    Wake();
    controller.clear();
    loadedPath_.clear();
    controller_ = std::move(c);
    controllerChanged_ = true;
}

void Animator::SetControllerText(std::string_view json, std::string_view source) {
    SetController(AnimatorControllerFromText(json, source));
}

bool Animator::EnsureController() const {
    if (controller != loadedPath_) {
        controller_ = controller.empty() ? nullptr : LoadAnimatorController(controller);
        loadedPath_ = controller;
        controllerChanged_ = true;
    }
    return controller_ && !controller_->empty();
}

const AnimatorController* Animator::Controller() const { return EnsureController() ? controller_.get() : nullptr; }

// --- parameters ---------------------------------------------------------------------------

void Animator::SyncTriggers() const {
    if (heldFor_ == controller_) return;
    // The names of the old list join the strays, and those the new list knows leave them.
    if (heldFor_)
        for (std::size_t i = 0; i < heldFor_->triggers.size(); ++i)
            if (held_[i]) AddStray(heldFor_->triggers[i]);
    heldFor_ = controller_;
    held_.Reset(heldFor_ ? heldFor_->triggers.size() : 0);
    for (std::size_t k = 0; k < strayCount_;) {
        const std::size_t i = TriggerIndex(strays_[k]);
        if (i == std::string::npos) {
            ++k;
            continue;
        }
        held_.Set(i, true);
        std::swap(strays_[k], strays_[--strayCount_]);
    }
}

void Animator::AddStray(std::string_view name) const {
    if (strayCount_ < strays_.size())
        strays_[strayCount_] = name;  // into a kept string
    else
        strays_.emplace_back(name);
    ++strayCount_;
}

std::size_t Animator::TriggerIndex(std::string_view name) const {
    if (!heldFor_) return std::string::npos;
    const std::vector<std::string>& names = heldFor_->triggers;
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? std::string::npos : static_cast<std::size_t>(it - names.begin());
}

std::vector<std::string>::iterator Animator::FindStray(std::string_view name) const {
    const auto strays = strays_.begin() + static_cast<std::ptrdiff_t>(strayCount_);
    const auto it = std::find(strays_.begin(), strays, name);
    return it == strays ? strays_.end() : it;
}

bool Animator::Held(std::string_view name) const {
    SyncTriggers();
    if (const std::size_t i = TriggerIndex(name); i != std::string::npos) return held_[i];
    return FindStray(name) != strays_.end();
}

void Animator::Forget(std::string_view name) {
    SyncTriggers();
    if (const std::size_t i = TriggerIndex(name); i != std::string::npos) {
        if (held_.Set(i, false)) {
            ++parameters_;
            Wake();
        }
        return;
    }
    if (const auto it = FindStray(name); it != strays_.end()) std::swap(*it, strays_[--strayCount_]);
}

void Animator::ClearTriggers() {
    held_.Clear();
    strayCount_ = 0;
    ++parameters_;
}

void Animator::SetTrigger(std::string_view name) {
    EnsureController();  // a name the controller waits for is held by its index from the start
    SyncTriggers();
    if (const std::size_t i = TriggerIndex(name); i == std::string::npos) {
        if (FindStray(name) == strays_.end()) AddStray(name);
    } else if (held_.Set(i, true)) {
        ++parameters_;
        Wake();
    }
    if (App* app = App::TryCurrent(); app && app->listeners().trigger) app->listeners().trigger(*this, std::string(name));
}

void Animator::ResetTrigger(std::string_view name) { Forget(name); }

bool Animator::IsTriggerSet(std::string_view name) const { return Held(name); }

void Animator::SetBool(std::string_view name, bool value) {
    const auto it = std::find_if(flags_.begin(), flags_.end(), [name](const Flag& f) { return f.name == name; });
    if (it == flags_.end()) {
        flags_.push_back({std::string(name), value});
    } else if (it->value == value) {
        return;
    } else {
        it->value = value;
    }
    ++parameters_;
    Wake();
}

bool Animator::FlagValue(std::string_view name) const {
    for (const Flag& f : flags_)
        if (f.name == name) return f.value;
    return controller_->FlagDefault(name);
}

bool Animator::GetBool(std::string_view name) const {
    for (const Flag& f : flags_)
        if (f.name == name) return f.value;
    return EnsureController() && controller_->FlagDefault(name);
}

// --- state queries --------------------------------------------------------------------------

std::string Animator::CurrentStateName() const {
    if (!EnsureController()) return {};
    const std::size_t shown = entered_ && !controllerChanged_ ? state_ : controller_->defaultState;
    return controller_->states[shown].name;
}

bool Animator::IsInState(std::string_view state) const {
    return EnsureController() && !state.empty() && CurrentStateName() == state;
}

float Animator::StateTime() const {
    return EnsureController() && entered_ && !controllerChanged_ ? static_cast<float>(PlayedTime()) : 0.0f;
}

float Animator::NormalizedTime() const {
    if (!EnsureController()) return 0.0f;
    const std::size_t shown = entered_ && !controllerChanged_ ? state_ : controller_->defaultState;
    const AnimationClip* clip = controller_->ClipOf(shown);
    if (!clip || clip->length <= 0.0f) return 1.0f;
    return StateTime() / clip->length;
}

// --- playback -------------------------------------------------------------------------------

void Animator::ResetPlayback() {
    entered_ = false;
    time_ = 0.0;
    firedUpTo_ = -1.0;
    ++serial_;
}

void Animator::OnDisable() {
    resting_ = false;  // the app let go of it with its lists
    ResetPlayback();
    ClearTriggers();
    flags_.clear();
}

void Animator::EnsureEntered() {
    const bool has = EnsureController();
    if (controllerChanged_) {
        ResetPlayback();
        bindings_.clear();  // they point at the old controller's properties
        controllerChanged_ = false;
    }
    if (!has || entered_) return;
    // Starting over: what the tracks wrote before goes back as it was.
    bindings_.resize(controller_->properties.size());
    RestoreOriginals();
    Enter(controller_->defaultState, 0.0);
}

void Animator::Enter(std::size_t state, double time) {
    entered_ = true;
    state_ = state;
    time_ = time;
    firedUpTo_ = time > 0.0 ? time : -1.0;
    ++serial_;
}

bool Animator::Play(std::string_view state, float normalizedTime) {
    Wake();
    EnsureEntered();
    if (!entered_) return false;
    const auto index = controller_->FindState(state);
    if (!index) return false;
    const AnimationClip* clip = controller_->ClipOf(*index);
    const double length = clip ? clip->length : 0.0;
    Enter(*index, std::max(0.0f, normalizedTime) * length);
    return true;
}

double Animator::ClipLength() const {
    const AnimationClip* clip = controller_->ClipOf(state_);
    return clip ? clip->length : 0.0;
}

double Animator::ExitSeconds(const AnimatorTransition& t) const { return static_cast<double>(*t.exitTime) * ClipLength(); }

// `t` is one of the played controller's transitions.
bool Animator::TriggerHeld(const AnimatorTransition& t) const {
    SyncTriggers();
    return held_.Any() && held_[t.triggerIndex];
}

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    if (!t.trigger.empty() && !TriggerHeld(t)) return false;
    if (t.conditions.empty()) return true;
    return std::all_of(t.conditions.begin(), t.conditions.end(),
                       [this](const AnimatorCondition& c) { return FlagValue(c.parameter) == c.value; });
}

bool Animator::QuietBefore(double time) const {
    return quiet_.serial == serial_ && quiet_.parameters == parameters_ && time + kEps < quiet_.until;
}

// Called when DueTransition found nothing to take. Until a trigger or flag changes or
// playback jumps, what failed then fails again; only the exit times not reached yet can
// change the answer as the clip plays on.
void Animator::NoteQuiet() {
    double until = std::numeric_limits<double>::infinity();
    const auto ahead = [&](const AnimatorTransition& t) {
        if (!t.exitTime) return;
        const double at = ExitSeconds(t);
        if (time_ + kEps < at) until = std::min(until, at);
    };
    for (const AnimatorTransition& t : controller_->anyState)
        if (t.to != state_ || t.toSelf) ahead(t);
    for (const AnimatorTransition& t : controller_->states[state_].transitions) ahead(t);
    quiet_ = {serial_, parameters_, until};
}

// A transition that can be taken now: any-state ones first, then the state's own, in order.
const AnimatorTransition* Animator::DueTransition() const {
    const auto due = [this](const AnimatorTransition& t) {
        if (t.exitTime && time_ + kEps < ExitSeconds(t)) return false;
        return ConditionsHold(t);
    };
    for (const AnimatorTransition& t : controller_->anyState)
        if ((t.to != state_ || t.toSelf) && due(t)) return &t;
    for (const AnimatorTransition& t : controller_->states[state_].transitions)
        if (due(t)) return &t;
    return nullptr;
}

// The first exit-time transition whose exit point lies within the next `step` clip seconds.
const AnimatorTransition* Animator::NextExitCrossing(double step, double& exitAt) const {
    const AnimatorTransition* best = nullptr;
    const auto consider = [&](const AnimatorTransition& t) {
        if (!t.exitTime || !ConditionsHold(t)) return;
        const double at = ExitSeconds(t);
        if (at <= time_ + kEps || at > time_ + step + kEps) return;
        if (!best || at < exitAt) {
            best = &t;
            exitAt = at;
        }
    };
    for (const AnimatorTransition& t : controller_->anyState)
        if (t.to != state_ || t.toSelf) consider(t);
    for (const AnimatorTransition& t : controller_->states[state_].transitions) consider(t);
    return best;
}

void Animator::Take(const AnimatorTransition& t) {
    if (!t.trigger.empty() && TriggerHeld(t)) {
        held_.Set(t.triggerIndex, false);
        ++parameters_;
    }
    Enter(t.to, 0.0);
}

bool Animator::StillPlaying(std::uint64_t serial) const { return IsAlive() && serial_ == serial; }

void Animator::OnAnimate() {
    Advance(Time::deltaTime(), Time::unscaledDeltaTime());
    if (CanRest()) StartResting();
}

// --- resting --------------------------------------------------------------------------------

// After a frame's playback: would the frames after it change nothing but the clip's clock?
bool Animator::CanRest() const {
    if (!IsAlive() || !entered_ || controllerChanged_ || controller != loadedPath_) return false;
    // No transition to take until a parameter changes or playback jumps, no event ahead.
    constexpr double kNever = std::numeric_limits<double>::infinity();
    if (quiet_.serial != serial_ || quiet_.parameters != parameters_ || quiet_.until != kNever) return false;
    if (firedUpTo_ < 0.0 || nextEvent_.serial != serial_ || nextEvent_.at != kNever) return false;
    const AnimationClip* clip = controller_->ClipOf(state_);
    if (!clip || clip->tracks.empty()) return true;
    if (clip->loop ? !clip->still || !(clip->length > 0.0f) : time_ < clip->length) return false;
    // Every track's last write is known, so a change from elsewhere can be seen.
    for (const AnimationTrack& track : clip->tracks) {
        const Binding& b = bindings_[track.propertyIndex];
        if (!b.Current() || b.lastTrack != &track || b.writtenSize == 0) return false;
    }
    return true;
}

void Animator::StartResting() {
    App* app = App::TryCurrent();
    if (!app) return;
    const AnimationClip* clip = controller_->ClipOf(state_);
    rest_.unscaled = clip && clip->unscaled;
    rest_.since = rest_.unscaled ? app->clock().unscaledTime : app->clock().time;
    rest_.rate = static_cast<double>(std::max(0.0f, speed)) * controller_->states[state_].speed;
    rest_.speed = speed;
    rest_.clip = clip && !clip->tracks.empty() ? clip : nullptr;
    rest_.reduced = rest_.clip && rest_.clip->reducedKeys && Animation().reducedMotion;
    resting_ = true;
    app->Rest(*this, !controller_->soleWriter);
    if (!app->IsResting(*this)) resting_ = false;  // not in the animate list (not enabled)
}

double Animator::RestedSeconds() const {
    const App* app = App::TryCurrent();
    if (!app) return 0.0;
    const double now = rest_.unscaled ? app->animatedUnscaledTime() : app->animatedTime();
    return std::max(0.0, now - rest_.since) * rest_.rate;
}

void Animator::Wake() {
    if (!resting_) return;
    time_ += RestedSeconds();
    resting_ = false;
    if (App* app = App::TryCurrent()) app->Wake(*this);
}

void Animator::OnRest() {
    if (Disturbed()) Wake();
}

// What the resting animator cannot be told about: its fields, the setting and what its
// tracks wrote, all looked at directly (a couple of loads each).
bool Animator::Disturbed() const {
    if (speed != rest_.speed || controllerChanged_ || controller != loadedPath_) return true;
    const AnimationClip* clip = rest_.clip;
    if (!clip) return false;
    if (clip->reducedKeys && Animation().reducedMotion != rest_.reduced) return true;
    for (const AnimationTrack& track : clip->tracks) {
        const Binding& b = bindings_[track.propertyIndex];
        // Gone, or its component gone: the next frame finds them again (see Resolve).
        if (!b.Current() || !b.Holds()) return true;
    }
    return false;
}

// Most calls (two a frame for every animator) find nothing new, or no event before the next
// one found after the last look; that is answered here, small enough to be inlined.
bool Animator::FireEvents(double to, bool leaving) {
    if (firedUpTo_ < 0.0) return FireEventsUpTo(to, leaving);
    if (to <= firedUpTo_) return true;
    // firedUpTo_ only grows until playback jumps, so the next event stays the next.
    if (nextEvent_.serial == serial_ && to + kEps < nextEvent_.at) {
        firedUpTo_ = to;
        return true;
    }
    return FireEventsUpTo(to, leaving);
}

bool Animator::FireEventsUpTo(double to, bool leaving) {
    const AnimationClip* clip = controller_->ClipOf(state_);
    const double from = firedUpTo_;
    const bool fresh = from < 0.0;
    if (!fresh && to <= from) return true;
    firedUpTo_ = to;
    if (!clip || clip->events.empty()) {
        nextEvent_ = {serial_, std::numeric_limits<double>::infinity()};
        return true;
    }
    const std::uint64_t serial = serial_;
    const auto inWindow = [&](double at) { return (fresh ? at >= -kEps : at > from + kEps) && at <= to + kEps; };
    if (!clip->loop) {
        for (const AnimationEvent& e : clip->events) {
            if (!inWindow(e.time)) continue;
            SendEvent(e.operation);
            if (!StillPlaying(serial)) return false;
        }
        nextEvent_ = {serial_, NextEventAfterFired()};
        return true;
    }
    const double length = clip->length;
    const auto first = static_cast<long long>(fresh ? 0.0 : std::floor((from + kEps) / length));
    const auto last = static_cast<long long>(std::floor((to + kEps) / length));
    for (long long k = std::max(first, last - kMaxLoopsPerFrame + 1); k <= last; ++k) {
        for (const AnimationEvent& e : clip->events) {
            const double at = static_cast<double>(k) * length + e.time;
            if (!inWindow(at)) continue;
            // Leaving exactly at a loop's end: the next loop never starts.
            if (leaving && k > 0 && e.time <= kEps && std::abs(at - to) <= kEps) continue;
            SendEvent(e.operation);
            if (!StillPlaying(serial)) return false;
        }
    }
    nextEvent_ = {serial_, NextEventAfterFired()};
    return true;
}

void Animator::Advance(float scaledDelta, float unscaledDelta) {
    if (!HasOwner()) return;
    Wake();
    EnsureEntered();
    if (!entered_) return;
    const double animatorSpeed = std::max(0.0f, speed);
    double frameLeft = 1.0;  // share of this frame not yet played
    for (int transitions = 0;;) {
        const std::uint64_t serial = serial_;
        if (!FireEvents(time_, false)) return;  // a fresh state's events at its start
        const AnimatorTransition* now = nullptr;
        if (!QuietBefore(time_)) {
            now = DueTransition();
            if (!now) NoteQuiet();
        }
        const AnimationClip* clip = controller_->ClipOf(state_);
        const double delta = std::max(0.0f, clip && clip->unscaled ? unscaledDelta : scaledDelta);
        const double step = frameLeft * delta * animatorSpeed * controller_->states[state_].speed;
        double exitAt = 0.0;
        const AnimatorTransition* crossing =
            now || step <= 0.0 || QuietBefore(time_ + step) ? nullptr : NextExitCrossing(step, exitAt);
        if (!now && !crossing) {
            time_ += step;
            if (!FireEvents(time_, false)) return;
            break;
        }
        if (++transitions > kMaxTransitionsPerFrame) {
            if (!warnedTransitionLoop_) {
                warnedTransitionLoop_ = true;
                Log("Animator on " + gameObject().name + ": more than " + std::to_string(kMaxTransitionsPerFrame) +
                    " transitions in one frame in " + controller_->source);
            }
            break;
        }
        if (crossing) {
            if (!FireEvents(exitAt, true)) return;
            frameLeft *= std::clamp(1.0 - (exitAt - time_) / step, 0.0, 1.0);
            time_ = exitAt;
        }
        ApplyTracks();  // the pose the state is left in
        if (!StillPlaying(serial)) return;
        Take(crossing ? *crossing : *now);
    }
    ApplyTracks();
}

// The earliest clip time, over every loop, at which FireEvents would find an event past
// firedUpTo_; the same sums as there, so the comparison agrees to the last bit.
double Animator::NextEventAfterFired() const {
    const AnimationClip* clip = controller_->ClipOf(state_);
    const double after = firedUpTo_ + kEps;
    double next = std::numeric_limits<double>::infinity();
    if (!clip) return next;
    if (!clip->loop) {
        for (const AnimationEvent& e : clip->events)
            if (e.time > after) return e.time;
        return next;
    }
    const double length = clip->length;
    if (!(length > 0.0)) return -next;  // no loops to count: always look
    for (const AnimationEvent& e : clip->events) {
        // The first loop whose occurrence of e lies past `after`.
        auto k = static_cast<long long>(std::floor((after - e.time) / length));
        const auto at = [&](long long loop) { return static_cast<double>(loop) * length + e.time; };
        while (at(k) <= after) ++k;
        while (at(k - 1) > after) --k;
        next = std::min(next, at(k));
    }
    return next;
}

std::vector<Animator::UpcomingEvent> Animator::UpcomingEvents(float horizon) const {
    std::vector<UpcomingEvent> out;
    UpcomingEvents(horizon, out);
    return out;
}

void Animator::UpcomingEvents(float horizon, std::vector<UpcomingEvent>& out) const {
    out.clear();
    if (!EnsureController() || controller_->states.empty()) return;
    const AnimatorController& c = *controller_;
    // A controller changed since the last frame starts over on the next.
    const bool playing = entered_ && !controllerChanged_;
    std::size_t state = playing ? state_ : c.defaultState;
    double t = playing ? PlayedTime() : 0.0;
    double fired = playing ? firedUpTo_ : -1.0;
    // A set trigger that some transition waits for is taken on the next frame.
    const auto pending = [&](std::size_t from) -> const AnimatorTransition* {
        for (const AnimatorTransition& tr : c.anyState)
            if (!tr.trigger.empty() && TriggerHeld(tr) && (tr.to != from || tr.toSelf)) return &tr;
        for (const AnimatorTransition& tr : c.states[from].transitions)
            if (!tr.trigger.empty() && TriggerHeld(tr)) return &tr;
        return nullptr;
    };
    if (const AnimatorTransition* tr = pending(state)) {
        state = tr->to;
        t = 0.0;
        fired = -1.0;
    }
    double elapsed = 0.0;  // seconds from now at which clip time t is played
    for (int hop = 0; hop < kMaxTransitionsPerFrame && elapsed <= horizon; ++hop) {
        const AnimationClip* clip = c.ClipOf(state);
        const double rate = std::max(0.0f, speed) * c.states[state].speed;
        if (!clip || rate <= 0.0) break;
        const auto at = [&](double clipTime) { return elapsed + (clipTime - t) / rate; };
        const auto add = [&](double clipTime, const AnimationEvent& e) {
            if (clipTime <= fired + kEps && fired >= 0.0) return true;
            if (clipTime + kEps < t) return true;
            const double when = at(clipTime);
            if (when > horizon) return false;
            out.push_back({static_cast<float>(std::max(0.0, when)), std::string_view(e.operation)});
            return true;
        };
        if (clip->loop && clip->length > 0.0f) {
            const double length = clip->length;
            for (auto k = static_cast<long long>(std::floor(std::max(0.0, t) / length));; ++k) {
                bool more = true;
                for (const AnimationEvent& e : clip->events) more = add(static_cast<double>(k) * length + e.time, e) && more;
                if (!more || at(static_cast<double>(k + 1) * length) > horizon) break;
            }
            break;
        }
        for (const AnimationEvent& e : clip->events) add(e.time, e);
        // Follow a transition taken at the clip's exit time with no trigger.
        const AnimatorTransition* next = nullptr;
        for (const AnimatorTransition& tr : c.states[state].transitions)
            if (tr.exitTime && tr.trigger.empty() &&
                std::all_of(tr.conditions.begin(), tr.conditions.end(),
                            [this](const AnimatorCondition& cond) { return GetBool(cond.parameter) == cond.value; })) {
                next = &tr;
                break;
            }
        if (!next) break;
        const double exit = static_cast<double>(*next->exitTime) * clip->length;
        elapsed = std::max(elapsed, at(exit));
        state = next->to;
        t = 0.0;
        fired = -1.0;
    }
    // In time order, equal times as found; an insertion sort, as a stable sort takes a
    // buffer from the heap and these lists are short and nearly in order.
    for (auto it = out.begin(); it != out.end(); ++it) {
        const auto to = std::upper_bound(out.begin(), it, *it, [](const UpcomingEvent& a, const UpcomingEvent& b) { return a.in < b.in; });
        std::rotate(to, it, it + 1);
    }
}

bool Animator::SendEvent(std::string_view operation) {
    if (!HasOwner()) return false;
    bool known = false;
    const ComponentWalk walk(gameObject());
    for (std::size_t i = 0; i < walk.size(); ++i)
        if (Component* c = walk[i]; c && c->Call(operation)) known = true;
    if (!known && warnedOperations_.emplace(operation).second)
        Log("Animator on " + gameObject().name + ": no component knows the event " + std::string(operation));
    return known;
}

// --- tracks ---------------------------------------------------------------------------------

// Asked of every track of every animator each frame: kept where ApplyTracks can inline it.
inline bool Animator::Binding::Unchanged(const AnimationTrack& track, float t, bool reduced) const {
    if (lastTrack != &track || (lastTime != t && !track.constant) || lastReduced != reduced) return false;
    return Holds();
}

inline bool Animator::Binding::Holds() const {
    if (writtenAt) {
        // Sizes the compiler knows, so each compare is a couple of loads rather than a call.
        const auto same = [this](auto n) { return std::memcmp(writtenAt, written.data(), n) == 0; };
        switch (writtenSize) {
            case 1: return same(std::integral_constant<std::size_t, 1>{});
            case 4: return same(std::integral_constant<std::size_t, 4>{});
            case 8: return same(std::integral_constant<std::size_t, 8>{});
            case 12: return same(std::integral_constant<std::size_t, 12>{});
            case 16: return same(std::integral_constant<std::size_t, 16>{});
            default: return std::memcmp(writtenAt, written.data(), writtenSize) == 0;
        }
    }
    return writtenSize != 0 && object->activeSelf() == lastActive;
}

void Animator::ApplyTracks() {
    const AnimationClip* clip = controller_->ClipOf(state_);
    if (!clip || clip->tracks.empty()) return;
    double t = std::min(time_, static_cast<double>(clip->length));
    if (clip->loop && time_ >= clip->length) {
        t = std::fmod(time_, static_cast<double>(clip->length));
        // At a loop's end exactly, show the end pose rather than the next loop's start.
        if (t < kEps && time_ > kEps) t = clip->length;
    }
    if (bindings_.size() != controller_->properties.size()) bindings_.resize(controller_->properties.size());
    const std::uint64_t serial = serial_;
    int reducedMotion = -1;  // asked of the app only when a track has reduced keys
    for (const AnimationTrack& track : clip->tracks) {
        if (reducedMotion < 0 && !track.reducedKeys.empty()) reducedMotion = Animation().reducedMotion ? 1 : 0;
        const AnimatedProperty& property = controller_->properties[track.propertyIndex];
        Binding& binding = bindings_[track.propertyIndex];
        if (!binding.Current() && !Resolve(property, binding)) continue;
        // The same value over what it wrote last time: a write would change nothing.
        if (binding.Unchanged(track, static_cast<float>(t), reducedMotion > 0)) continue;
        ApplyTrack(track, property, binding, static_cast<float>(t), reducedMotion > 0);
        if (!StillPlaying(serial)) return;  // a track deactivated the animator's own object
    }
}

void Animator::ApplyTrack(const AnimationTrack& track, const AnimatedProperty& property, Binding& binding, float t,
                          bool reducedMotion) {
    if (!binding.captured) binding.captured = ReadProperty(property, binding, binding.original);
    glm::vec4 value = track.Sample(t, reducedMotion);
    if (track.channel >= 0) {
        const float v = value.x;
        value = glm::vec4(0.0f);
        value[track.channel] = v;
    }
    if (!WriteProperty(property, binding, value, track.Channels(), track.channel >= 0 ? 0 : track.width)) {
        binding.Forget();
        if (!binding.warned) Warn(binding, property.Describe() + " does not take values like these");
        return;
    }
    // A write that set off other calls (an active flag) may have taken the target with it.
    if (binding.Current())
        Remember(property, binding, track, t, reducedMotion);
    else
        binding.Forget();
}

void Animator::Remember(const AnimatedProperty& property, Binding& binding, const AnimationTrack& track, float t,
                        bool reduced) {
    static_assert(sizeof(Color) <= sizeof(Binding::written) && sizeof(glm::quat) <= sizeof(Binding::written));
    binding.Forget();
    binding.writtenAt = nullptr;
    const auto keep = [&binding](const void* at, std::size_t n) {
        binding.writtenAt = at;
        binding.writtenSize = n;
        std::memcpy(binding.written.data(), at, n);
    };
    Transform& tf = binding.object->transform;
    switch (property.property) {
        case TrackProperty::position: keep(&tf.localPosition, sizeof tf.localPosition); break;
        case TrackProperty::rotation: keep(&tf.localRotation, sizeof tf.localRotation); break;
        case TrackProperty::scale: keep(&tf.localScale, sizeof tf.localScale); break;
        case TrackProperty::active:
            binding.lastActive = binding.object->activeSelf();
            binding.writtenSize = 1;
            break;
        case TrackProperty::field: {
            const FieldSlot& slot = binding.slot;
            if (!slot.at) return;  // reached through the table on every write: never skipped
            switch (slot.type) {
                case FieldSlot::Type::boolean: keep(slot.at, sizeof(bool)); break;
                case FieldSlot::Type::integer: keep(slot.at, sizeof(int)); break;
                case FieldSlot::Type::real: keep(slot.at, sizeof(float)); break;
                case FieldSlot::Type::vec2: keep(slot.at, sizeof(glm::vec2)); break;
                case FieldSlot::Type::vec3: keep(slot.at, sizeof(glm::vec3)); break;
                case FieldSlot::Type::quat: keep(slot.at, sizeof(glm::quat)); break;
                case FieldSlot::Type::color: keep(slot.at, sizeof(Color)); break;
                case FieldSlot::Type::enumeration:
                case FieldSlot::Type::none: return;
            }
            break;
        }
    }
    binding.lastTrack = &track;
    binding.lastTime = t;
    binding.lastReduced = reduced;
}

void Animator::RestoreOriginals() {
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        Binding& binding = bindings_[i];
        binding.Forget();
        if (!binding.captured) continue;
        const AnimatedProperty& property = controller_->properties[i];
        binding.object = binding.target.Get();
        binding.owner = binding.component.Get();
        if (!binding.object || (property.property == TrackProperty::field && !binding.owner)) {
            binding.object = nullptr;  // found again on the next write
            continue;
        }
        WriteProperty(property, binding, binding.original, property.channels, 0);
    }
}

bool Animator::Resolve(const AnimatedProperty& property, Binding& binding) {
    if (binding.Current()) return true;
    // What the last write left was seen in the object and component found then.
    binding.Forget();
    binding.object = nullptr;
    binding.owner = nullptr;
    binding.turnedTo = glm::quat(0.0f, 0.0f, 0.0f, 0.0f);  // the angles were another object's
    GameObject* target = binding.target.Get();
    if (!target) {
        target = property.target.empty() ? &gameObject() : gameObject().Find(property.target);
        if (!target) {
            Warn(binding, "no child object \"" + property.target + "\" for " + property.Describe());
            return false;
        }
        binding.target = target;
        binding.component.Reset();
    }
    if (property.property != TrackProperty::field) {
        binding.component.Reset();
        binding.object = target;
        return true;
    }
    if (Component* bound = binding.component.Get(); bound && &bound->gameObject() == target) {
        binding.owner = bound;
        binding.object = target;
        return true;
    }
    bool mismatch = false;
    const ComponentWalk walk(*target);
    for (std::size_t i = 0; i < walk.size(); ++i) {
        Component* c = walk[i];
        if (!c || (!property.componentType.empty() && c->TypeName() != property.componentType)) continue;
        FieldAccess probe(property.fieldName);
        c->VisitFields(probe);
        if (probe.result() == FieldAccess::Result::done) {
            binding.component = c;
            binding.owner = c;
            binding.slot = Kept(probe.slot(), *c);
            binding.object = target;
            // Visiting should leave both alive; if not, the next write looks again.
            return binding.Current();
        }
        mismatch = mismatch || probe.result() == FieldAccess::Result::mismatch;
    }
    Warn(binding, mismatch ? property.Describe() + " does not take values like these" : "nothing has " + property.Describe());
    return false;
}

bool Animator::ReadProperty(const AnimatedProperty& property, Binding& binding, glm::vec4& out) {
    const Transform& tf = binding.object->transform;
    switch (property.property) {
        case TrackProperty::position: out = glm::vec4(tf.localPosition, 0.0f); return true;
        case TrackProperty::rotation: out = glm::vec4(tf.localEulerAngles(), 0.0f); return true;
        case TrackProperty::scale: out = glm::vec4(tf.localScale, 0.0f); return true;
        case TrackProperty::active: out = glm::vec4(binding.object->activeSelf() ? 1.0f : 0.0f); return true;
        case TrackProperty::field: {
            if (binding.slot.at) {
                out = ReadSlot(binding.slot);
                return true;
            }
            FieldAccess reader = FieldAccess::Reader(property.fieldName);
            binding.owner->VisitFields(reader);
            out = reader.value();
            return reader.result() == FieldAccess::Result::done;
        }
    }
    return false;
}

bool Animator::WriteProperty(const AnimatedProperty& property, Binding& binding, const glm::vec4& value,
                             unsigned channels, int width) {
    GameObject& target = *binding.object;
    Transform& tf = target.transform;
    switch (property.property) {
        case TrackProperty::position: tf.localPosition = Masked(tf.localPosition, value, channels); return true;
        case TrackProperty::rotation: {
            // A whole rotation is set as given; one axis goes over the current angles.
            glm::vec3 angles(value);
            if (channels != 7u) {
                const bool ours = std::memcmp(&tf.localRotation, &binding.turnedTo, sizeof(glm::quat)) == 0;
                angles = Masked(ours ? binding.angles : tf.localEulerAngles(), value, channels);
            }
            tf.SetLocalEulerAngles(angles);
            binding.angles = angles;
            binding.turnedTo = tf.localRotation;
            return true;
        }
        case TrackProperty::scale: tf.localScale = Masked(tf.localScale, value, channels); return true;
        case TrackProperty::active: target.SetActive(value.x >= 0.5f); return true;
        case TrackProperty::field: {
            if (binding.slot.at) return WriteSlot(binding.slot, value, channels, width);
            FieldAccess writer(property.fieldName, value, channels, width);
            binding.owner->VisitFields(writer);
            return writer.result() == FieldAccess::Result::done;
        }
    }
    return false;
}

void Animator::Warn(Binding& binding, const std::string& problem) {
    if (binding.warned) return;
    binding.warned = true;
    const std::string source = controller_ ? controller_->source : std::string("?");
    Log("Animator on " + gameObject().name + " (" + source + "): " + problem);
}

}  // namespace tw
