#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>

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


// Reads or writes one field reached by name, whatever its type, channel by channel: bit i
// of `channels` stands for x/r, y/g, z/b, w/a; bools, integers, floats and enumerations are
// channel 0; rotations are Euler degrees.
class FieldAccess final : public FieldVisitor {
public:
    enum class Result { notFound, done, mismatch };

    // Reads the whole value.
    explicit FieldAccess(std::string_view name) : name_(name), reading_(true) {}
    // Writes the given channels of `value`; a `width` above 0 also asks for a field of that
    // many channels (a colour takes 3 or 4).
    FieldAccess(std::string_view name, const glm::vec4& value, unsigned channels, int width)
        : name_(name), value_(value), channels_(channels), width_(width) {}

    Result result() const { return result_; }
    const glm::vec4& value() const { return value_; }

    void Field(std::string_view name, bool& f) override {
        Scalar(name, f ? 1.0f : 0.0f, [&f](float v) { f = v >= 0.5f; });
    }
    void Field(std::string_view name, int& f) override {
        Scalar(name, static_cast<float>(f), [&f](float v) { f = static_cast<int>(std::lround(v)); });
    }
    void Field(std::string_view name, float& f) override {
        Scalar(name, f, [&f](float v) { f = v; });
    }
    void Field(std::string_view name, EnumField f) override {
        Scalar(name, static_cast<float>(f.get()), [&f](float v) { f.set(static_cast<int>(std::lround(v))); });
    }
    void Field(std::string_view name, glm::vec2& f) override {
        Channels(name, glm::vec4(f, 0, 0), 2, 2, [&f](const glm::vec4& v) { f = glm::vec2(v); });
    }
    void Field(std::string_view name, glm::vec3& f) override {
        Channels(name, glm::vec4(f, 0), 3, 3, [&f](const glm::vec4& v) { f = glm::vec3(v); });
    }
    void Field(std::string_view name, glm::quat& f) override {
        Channels(name, glm::vec4(EulerAngles(f), 0), 3, 3, [&f](const glm::vec4& v) { f = Euler(glm::vec3(v)); });
    }
    void Field(std::string_view name, Color& f) override {
        Channels(name, glm::vec4(f.r, f.g, f.b, f.a), 4, 3, [&f](const glm::vec4& v) { f = Color{v.r, v.g, v.b, v.a}; });
    }
    void Field(std::string_view name, std::string&) override { RefuseIf(name); }
    void Field(std::string_view name, RefBase&) override { RefuseIf(name); }
    void Field(std::string_view name, RefListBase&) override { RefuseIf(name); }
    void Field(std::string_view name, std::vector<std::string>&) override { RefuseIf(name); }

private:
    bool Matches(std::string_view name) const { return result_ != Result::done && name == name_; }
    void RefuseIf(std::string_view name) {
        if (Matches(name)) result_ = Result::mismatch;
    }
    template <class Set>
    void Scalar(std::string_view name, float current, Set set) {
        if (!Matches(name)) return;
        if (reading_) {
            value_ = glm::vec4(current, 0, 0, 0);
        } else if (channels_ == 1u && width_ <= 1) {
            set(value_.x);
        } else {
            result_ = Result::mismatch;
            return;
        }
        result_ = Result::done;
    }
    template <class Set>
    void Channels(std::string_view name, const glm::vec4& current, int n, int minWidth, Set set) {
        if (!Matches(name)) return;
        if (reading_) {
            value_ = current;
            result_ = Result::done;
            return;
        }
        const unsigned all = (1u << n) - 1u;
        if ((channels_ & ~all) != 0u || (width_ > 0 && (width_ < minWidth || width_ > n))) {
            result_ = Result::mismatch;
            return;
        }
        glm::vec4 next = current;
        for (int i = 0; i < n; ++i)
            if (channels_ & (1u << i)) next[i] = value_[i];
        set(next);
        result_ = Result::done;
    }

    std::string_view name_;
    glm::vec4 value_{0.0f};
    unsigned channels_ = 0;
    int width_ = 0;
    bool reading_ = false;
    Result result_ = Result::notFound;
};

glm::vec3 Masked(glm::vec3 current, const glm::vec4& value, unsigned channels) {
    for (int i = 0; i < 3; ++i)
        if (channels & (1u << i)) current[i] = value[i];
    return current;
}

}  // namespace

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
    : ComponentT<Animator>(other),
      controller(other.controller),
      speed(other.speed),
      controller_(other.controller_),
      loadedPath_(other.loadedPath_) {}

// --- controller ---------------------------------------------------------------------------

void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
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

void Animator::SetTrigger(const std::string& name) {
    triggers_.insert(name);
    if (App* app = App::TryCurrent(); app && app->listeners().trigger) app->listeners().trigger(*this, name);
}

void Animator::ResetTrigger(const std::string& name) { triggers_.erase(name); }

bool Animator::IsTriggerSet(std::string_view name) const { return triggers_.contains(std::string(name)); }

void Animator::SetBool(const std::string& name, bool value) { flags_[name] = value; }

bool Animator::GetBool(std::string_view name) const {
    if (const auto it = flags_.find(std::string(name)); it != flags_.end()) return it->second;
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
    return EnsureController() && entered_ && !controllerChanged_ ? static_cast<float>(time_) : 0.0f;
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
    ResetPlayback();
    triggers_.clear();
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

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    if (!t.trigger.empty() && !triggers_.contains(t.trigger)) return false;
    return std::all_of(t.conditions.begin(), t.conditions.end(),
                       [this](const AnimatorCondition& c) { return GetBool(c.parameter) == c.value; });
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
    if (!t.trigger.empty()) triggers_.erase(t.trigger);
    Enter(t.to, 0.0);
}

bool Animator::StillPlaying(std::uint64_t serial) const { return IsAlive() && serial_ == serial; }

void Animator::OnAnimate() { Advance(Time::deltaTime(), Time::unscaledDeltaTime()); }

void Animator::Advance(float scaledDelta, float unscaledDelta) {
    if (!HasOwner()) return;
    EnsureEntered();
    if (!entered_) return;
    const double animatorSpeed = std::max(0.0f, speed);
    double frameLeft = 1.0;  // share of this frame not yet played
    for (int transitions = 0;;) {
        const std::uint64_t serial = serial_;
        if (!FireEvents(time_, false)) return;  // a fresh state's events at its start
        const AnimatorTransition* now = DueTransition();
        const AnimationClip* clip = controller_->ClipOf(state_);
        const double delta = std::max(0.0f, clip && clip->unscaled ? unscaledDelta : scaledDelta);
        const double step = frameLeft * delta * animatorSpeed * controller_->states[state_].speed;
        double exitAt = 0.0;
        const AnimatorTransition* crossing = now || step <= 0.0 ? nullptr : NextExitCrossing(step, exitAt);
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

bool Animator::FireEvents(double to, bool leaving) {
    const AnimationClip* clip = controller_->ClipOf(state_);
    const double from = firedUpTo_;
    const bool fresh = from < 0.0;
    if (!fresh && to <= from) return true;
    firedUpTo_ = to;
    if (!clip || clip->events.empty()) return true;
    const std::uint64_t serial = serial_;
    const auto inWindow = [&](double at) { return (fresh ? at >= -kEps : at > from + kEps) && at <= to + kEps; };
    if (!clip->loop) {
        for (const AnimationEvent& e : clip->events) {
            if (!inWindow(e.time)) continue;
            SendEvent(e.operation);
            if (!StillPlaying(serial)) return false;
        }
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
    return true;
}

std::vector<Animator::UpcomingEvent> Animator::UpcomingEvents(float horizon) const {
    std::vector<UpcomingEvent> out;
    if (!EnsureController() || controller_->states.empty()) return out;
    const AnimatorController& c = *controller_;
    std::size_t state = entered_ ? state_ : c.defaultState;
    double t = entered_ ? time_ : 0.0;
    double fired = entered_ ? firedUpTo_ : -1.0;
    // A set trigger that some transition waits for is taken on the next frame.
    const auto pending = [&](std::size_t from) -> const AnimatorTransition* {
        for (const AnimatorTransition& tr : c.anyState)
            if (!tr.trigger.empty() && triggers_.contains(tr.trigger) && (tr.to != from || tr.toSelf)) return &tr;
        for (const AnimatorTransition& tr : c.states[from].transitions)
            if (!tr.trigger.empty() && triggers_.contains(tr.trigger)) return &tr;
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
            out.push_back({static_cast<float>(std::max(0.0, when)), e.operation});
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
    std::stable_sort(out.begin(), out.end(), [](const UpcomingEvent& a, const UpcomingEvent& b) { return a.in < b.in; });
    return out;
}

bool Animator::SendEvent(std::string_view operation) {
    if (!HasOwner()) return false;
    std::vector<Ref<Component>> components;
    for (const auto& c : gameObject().components()) components.emplace_back(c.get());
    bool known = false;
    for (const Ref<Component>& c : components)
        if (c && c->Call(operation)) known = true;
    if (!known && warnedOperations_.emplace(operation).second)
        Log("Animator on " + gameObject().name + ": no component knows the event " + std::string(operation));
    return known;
}

// --- tracks ---------------------------------------------------------------------------------

void Animator::ApplyTracks() {
    const AnimationClip* clip = controller_->ClipOf(state_);
    if (!clip || clip->tracks.empty()) return;
    double t = std::min(time_, static_cast<double>(clip->length));
    if (clip->loop) {
        t = std::fmod(time_, static_cast<double>(clip->length));
        // At a loop's end exactly, show the end pose rather than the next loop's start.
        if (t < kEps && time_ > kEps) t = clip->length;
    }
    bindings_.resize(controller_->properties.size());
    const std::uint64_t serial = serial_;
    const bool reducedMotion = Animation().reducedMotion;
    for (const AnimationTrack& track : clip->tracks) {
        ApplyTrack(track, static_cast<float>(t), reducedMotion);
        if (!StillPlaying(serial)) return;  // a track deactivated the animator's own object
    }
}

void Animator::ApplyTrack(const AnimationTrack& track, float t, bool reducedMotion) {
    const AnimatedProperty& property = controller_->properties[track.propertyIndex];
    Binding& binding = bindings_[track.propertyIndex];
    if (!Resolve(property, binding)) return;
    if (!binding.captured) binding.captured = ReadProperty(property, binding, binding.original);
    glm::vec4 value = track.Sample(t, reducedMotion);
    if (track.channel >= 0) {
        const float v = value.x;
        value = glm::vec4(0.0f);
        value[track.channel] = v;
    }
    if (!WriteProperty(property, binding, value, track.Channels(), track.channel >= 0 ? 0 : track.width))
        Warn(binding, property.Describe() + " does not take values like these");
}

void Animator::RestoreOriginals() {
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        Binding& binding = bindings_[i];
        if (binding.captured && binding.target)
            WriteProperty(controller_->properties[i], binding, binding.original, controller_->properties[i].channels, 0);
    }
}

bool Animator::Resolve(const AnimatedProperty& property, Binding& binding) {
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
    if (property.property != TrackProperty::field) return true;
    if (Component* bound = binding.component.Get(); bound && &bound->gameObject() == target) return true;
    bool mismatch = false;
    std::vector<Ref<Component>> components;
    for (const auto& c : target->components()) components.emplace_back(c.get());
    for (const Ref<Component>& c : components) {
        if (!c || (!property.componentType.empty() && c->TypeName() != property.componentType)) continue;
        FieldAccess probe(property.fieldName);
        c->VisitFields(probe);
        if (probe.result() == FieldAccess::Result::done) {
            binding.component = c.Get();
            return true;
        }
        mismatch = mismatch || probe.result() == FieldAccess::Result::mismatch;
    }
    Warn(binding, mismatch ? property.Describe() + " does not take values like these" : "nothing has " + property.Describe());
    return false;
}

bool Animator::ReadProperty(const AnimatedProperty& property, Binding& binding, glm::vec4& out) {
    const Transform& tf = binding.target->transform;
    switch (property.property) {
        case TrackProperty::position: out = glm::vec4(tf.localPosition, 0.0f); return true;
        case TrackProperty::rotation: out = glm::vec4(tf.localEulerAngles(), 0.0f); return true;
        case TrackProperty::scale: out = glm::vec4(tf.localScale, 0.0f); return true;
        case TrackProperty::active: out = glm::vec4(binding.target->activeSelf() ? 1.0f : 0.0f); return true;
        case TrackProperty::field: {
            FieldAccess reader(property.fieldName);
            binding.component->VisitFields(reader);
            out = reader.value();
            return reader.result() == FieldAccess::Result::done;
        }
    }
    return false;
}

bool Animator::WriteProperty(const AnimatedProperty& property, Binding& binding, const glm::vec4& value,
                             unsigned channels, int width) {
    GameObject& target = *binding.target;
    Transform& tf = target.transform;
    switch (property.property) {
        case TrackProperty::position: tf.localPosition = Masked(tf.localPosition, value, channels); return true;
        case TrackProperty::rotation:
            // A whole rotation is set as given; one axis goes through the current angles.
            tf.SetLocalEulerAngles(channels == 7u ? glm::vec3(value) : Masked(tf.localEulerAngles(), value, channels));
            return true;
        case TrackProperty::scale: tf.localScale = Masked(tf.localScale, value, channels); return true;
        case TrackProperty::active: target.SetActive(value.x >= 0.5f); return true;
        case TrackProperty::field: {
            FieldAccess writer(property.fieldName, value, channels, width);
            binding.component->VisitFields(writer);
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
