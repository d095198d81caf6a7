/*
 * Connects a component to the running app: switching it on and off, naming its type, and
 * requesting timed work. Sequences and delayed calls are handed to the app's scheduler with this
 * component as their owner. Calls that start work use App::Current(), while those that stop or
 * query it use App::TryCurrent() and do nothing or answer false when there is no app.
 */
#include "platform/scene/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "platform/app/App.h"
#include "platform/scene/GameObject.h"

namespace tw {

Transform& Component::transform() const { return owner_->transform; }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Until the component is awake, live and active, only the flag is stored and no hook runs.
    if (!owner_ || !awoken_ || !IsAlive() || !owner_->IsLive() || !owner_->activeInHierarchy()) return;
    if (enabled && !enableCalled_) {
        App::Current().MarkEnabled(*this);
        OnEnable();
    } else if (!enabled && enableCalled_) {
        App::Current().MarkDisabled(*this);
        OnDisable();
    }
}

// Unlike SetEnabled, this does not ask whether the owner is live, so a template's component can
// answer true.
bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && IsAlive() && owner_->activeInHierarchy();
}

const std::string& Component::TypeName() const {
    // Demangled once per type: scripted runs and the animator ask for it many times a frame.
    static std::mutex mutex;
    static std::unordered_map<std::type_index, std::string> names;
    const std::type_index type(typeid(*this));
    const std::lock_guard<std::mutex> lock(mutex);
    if (const auto it = names.find(type); it != names.end()) return it->second;
    const char* mangled = typeid(*this).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = (status == 0 && demangled) ? demangled.get() : mangled;
    // Drop namespaces and template arguments: "tw::PlayManager" -> "PlayManager".
    if (auto lt = name.find('<'); lt != std::string::npos) name.erase(lt);
    // Template arguments must already be gone, or a "::" inside them would match:
    // "tw::Box<tw::Item>" becomes "tw::Box", then "Box".
    if (auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
    // The reference stays valid after the lock is released: entries are never erased, and an
    // unordered_map does not move its elements when it grows.
    return names.emplace(type, std::move(name)).first->second;
}

SequenceHandle Component::StartSequence(Sequence sequence) {
    if (!owner_ || !IsAlive() || !owner_->IsLive() || !owner_->activeInHierarchy()) {
        Log("Sequence not started: " + TypeName() + " on inactive object " + (owner_ ? owner_->name : "?"));
        return {};
    }
    return App::Current().scheduler().Start(*this, std::move(sequence));
}

void Component::StopSequence(SequenceHandle& handle) {
    if (!handle) return;
    if (App* app = App::TryCurrent()) app->scheduler().Stop(handle, this);
    handle = {};
}

void Component::StopAllSequences() {
    if (App* app = App::TryCurrent()) app->scheduler().StopAllOf(*this);
}

bool Component::IsRunning(const SequenceHandle& handle) const {
    App* app = App::TryCurrent();
    return handle && app && app->scheduler().IsRunning(handle.id);
}

void Component::Invoke(std::string_view operation, float delay) {
    if (!IsAlive()) return;
    App& app = App::Current();
    // The scheduler gets a due time: at time 12.0, a delay of 0.5 gives 12.5.
    app.scheduler().Invoke(*this, operation, app.clock().time + delay);
}

void Component::CancelInvoke(std::string_view operation) {
    if (App* app = App::TryCurrent()) app->scheduler().CancelInvoke(*this, operation);
}

bool Component::IsInvoking(std::string_view operation) const {
    App* app = App::TryCurrent();
    return app && app->scheduler().IsInvoking(*this, operation);
}

}  // namespace tw
