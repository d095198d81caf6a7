#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/ControllerLoader.h"
#include "platform/log/DevLog.h"
#include "platform/scene/Math.h"
#include "platform/time/Time.h"

namespace tw {

namespace {

// Clip times closer than this count as equal, so an event at 0.5 fires on the frame whose
// summed float deltas land at 0.4999999.
constexpr double kEps = 1e-5;

AnimatorTriggerListener& TriggerListener() {
    static AnimatorTriggerListener listener;
    return listener;
}

// Writes one sampled value into the field a track names, whatever its type.
class FieldWriter final : public FieldVisitor {
public:
    enum class Result { notFound, wrote, mismatch };

    FieldWriter(const AnimationTrack& track, const glm::vec4& value) : track_(track), v_(value) {}
    Result result() const { return result_; }

    void Field(std::string_view name, bool& f) override {
        if (Scalar(name)) f = v_.x >= 0.5f;
    }
    void Field(std::string_view name, int& f) override {
        if (Scalar(name)) f = static_cast<int>(std::lround(v_.x));
    }
    void Field(std::string_view name, float& f) override {
        if (Scalar(name)) f = v_.x;
    }
    void Field(std::string_view name, EnumField f) override {
        if (Scalar(name)) f.set(static_cast<int>(std::lround(v_.x)));
    }
    void Field(std::string_view name, glm::vec2& f) override { Vector(name, f); }
    void Field(std::string_view name, glm::vec3& f) override { Vector(name, f); }
    void Field(std::string_view name, glm::quat& f) override {
        if (!Matches(name)) return;
        glm::vec3 euler = EulerAngles(f);
        if (Vector(name, euler)) f = Euler(euler);
    }
    void Field(std::string_view name, Color& f) override {
        if (!Matches(name)) return;
        glm::vec4 c(f.r, f.g, f.b, f.a);
        if (track_.channel >= 0) {
            c[track_.channel] = v_.x;
        } else if (track_.width == 4) {
            c = v_;
        } else if (track_.width == 3) {
            c = glm::vec4(v_.x, v_.y, v_.z, f.a);  // [r, g, b] keeps the alpha
        } else {
            return Refuse();
        }
        f = Color{c.r, c.g, c.b, c.a};
        result_ = Result::wrote;
    }
    void Field(std::string_view name, std::string&) override { RefuseIf(name); }
    void Field(std::string_view name, RefBase&) override { RefuseIf(name); }
    void Field(std::string_view name, RefListBase&) override { RefuseIf(name); }
    void Field(std::string_view name, std::vector<std::string>&) override { RefuseIf(name); }

private:
    bool Matches(std::string_view name) const { return result_ != Result::wrote && name == track_.fieldName; }
    void Refuse() {
        if (result_ == Result::notFound) result_ = Result::mismatch;
    }
    void RefuseIf(std::string_view name) {
        if (Matches(name)) Refuse();
    }
    bool Scalar(std::string_view name) {
        if (!Matches(name)) return false;
        if (track_.channel >= 0 || track_.width != 1) {
            Refuse();
            return false;
        }
        result_ = Result::wrote;
        return true;
    }
    template <class V>
    bool Vector(std::string_view name, V& f) {
        if (!Matches(name)) return false;
        constexpr int n = V::length();
        if (track_.channel >= 0 && track_.channel < n) {
            f[track_.channel] = v_.x;
        } else if (track_.channel < 0 && track_.width == n) {
            for (int i = 0; i < n; ++i) f[i] = v_[i];
        } else {
            Refuse();
            return false;
        }
        result_ = Result::wrote;
        return true;
    }

    const AnimationTrack& track_;
    glm::vec4 v_;
    Result result_ = Result::notFound;
};

}  // namespace

void SetAnimatorTriggerListener(AnimatorTriggerListener listener) { TriggerListener() = std::move(listener); }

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
    if (const AnimatorTriggerListener listener = TriggerListener()) listener(*this, name);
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
    bindings_.clear();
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
        controllerChanged_ = false;
    }
    if (has && !entered_) Enter(controller_->defaultState, 0.0);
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
    if (bindings_.size() < controller_->trackCount) bindings_.resize(controller_->trackCount);
    const std::uint64_t serial = serial_;
    for (const AnimationTrack& track : clip->tracks) {
        ApplyTrack(track, static_cast<float>(t));
        if (!StillPlaying(serial)) return;  // a track deactivated the animator's own object
    }
}

void Animator::ApplyTrack(const AnimationTrack& track, float t) {
    Binding& binding = bindings_[track.bindingIndex];
    GameObject* target = ResolveTarget(track, binding);
    if (!target) return;
    const glm::vec4 v = track.Sample(t);
    Transform& tf = target->transform;
    switch (track.property) {
        case TrackProperty::position:
            if (track.channel >= 0) {
                tf.localPosition[track.channel] = v.x;
            } else {
                tf.localPosition = glm::vec3(v);
            }
            break;
        case TrackProperty::rotation:
            if (track.channel >= 0) {
                glm::vec3 euler = tf.localEulerAngles();
                euler[track.channel] = v.x;
                tf.SetLocalEulerAngles(euler);
            } else {
                tf.SetLocalEulerAngles(glm::vec3(v));
            }
            break;
        case TrackProperty::scale:
            if (track.channel >= 0) {
                tf.localScale[track.channel] = v.x;
            } else {
                tf.localScale = glm::vec3(v);
            }
            break;
        case TrackProperty::active: target->SetActive(v.x >= 0.5f); break;
        case TrackProperty::field: WriteField(track, binding, *target, v); break;
    }
}

GameObject* Animator::ResolveTarget(const AnimationTrack& track, Binding& binding) {
    if (GameObject* known = binding.target.Get()) return known;
    GameObject* found = track.target.empty() ? &gameObject() : gameObject().Find(track.target);
    if (!found) {
        Warn(binding, "no child object \"" + track.target + "\" for " + track.Describe());
        return nullptr;
    }
    binding.target = found;
    return found;
}

void Animator::WriteField(const AnimationTrack& track, Binding& binding, GameObject& target, const glm::vec4& value) {
    if (Component* bound = binding.component.Get(); bound && &bound->gameObject() == &target) {
        FieldWriter writer(track, value);
        bound->VisitFields(writer);
        if (writer.result() == FieldWriter::Result::wrote) return;
    }
    binding.component.Reset();
    bool mismatch = false;
    std::vector<Ref<Component>> components;
    for (const auto& c : target.components()) components.emplace_back(c.get());
    for (const Ref<Component>& c : components) {
        if (!c || (!track.componentType.empty() && c->TypeName() != track.componentType)) continue;
        FieldWriter writer(track, value);
        c->VisitFields(writer);
        if (writer.result() == FieldWriter::Result::wrote) {
            binding.component = c.Get();
            return;
        }
        mismatch = mismatch || writer.result() == FieldWriter::Result::mismatch;
    }
    Warn(binding, mismatch ? track.Describe() + " does not take values like these" : "nothing has " + track.Describe());
}

void Animator::Warn(Binding& binding, const std::string& problem) {
    if (binding.warned) return;
    binding.warned = true;
    const std::string source = controller_ ? controller_->source : std::string("?");
    Log("Animator on " + gameObject().name + " (" + source + "): " + problem);
}

}  // namespace tw
