#pragma once
// A behaviour attached to a scene object. The app calls its lifecycle hooks:
//   Awake      once, when the object is first live and active (after all its fields are set)
//   OnEnable   each time it becomes active and enabled
//   Start      once, before its first frame or fixed step
//   FixedUpdate / Update   every fixed step (0.02 s of scaled time) / every frame
//   OnAnimate  every frame after the timed sequences (animation controllers, particles)
//   OnRest     instead of OnAnimate while the component rests (see App::Rest)
//   OnApplicationFocus, OnTriggerEnter   focus changes and trigger-volume contacts
//   OnDisable / OnDestroy
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "platform/scene/Fields.h"
#include "platform/scene/Object.h"
#include "platform/sequence/Sequence.h"

namespace tw {

class GameObject;
class Transform;

class Component : public Object {
public:
    Component() = default;
    // A copy keeps the field values and the enabled flag, nothing of the original's life.
    Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    bool HasOwner() const { return owner_ != nullptr; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void OnAnimate() {}
    // Every frame while the component rests out of the animate list: a cheap look at whether
    // something it cannot be told about woke it (App::Wake).
    virtual void OnRest() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnTriggerEnter(GameObject& /*other*/) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // The component's fields by name (see Fields.h).
    virtual void VisitFields(FieldVisitor&) {}
    // Named operations, for animation events and delayed calls; false when unknown.
    virtual bool Call(std::string_view /*operation*/) { return false; }

    virtual std::unique_ptr<Component> Clone() const = 0;
    // Bytes of the whole object (its most derived class); 0 when unknown. Lets a user of the
    // field table tell a member, whose address it may keep, from a value made up on the fly.
    virtual std::size_t ObjectSize() const { return 0; }

    // Which of the per-frame hooks the class overrides, so the frame calls only those that
    // do something (most components have no Update at all).
    enum FrameHook : unsigned { kFixedUpdate = 1u, kUpdate = 2u, kOnAnimate = 4u, kAllFrameHooks = 7u };
    virtual unsigned FrameHooks() const { return kAllFrameHooks; }
    // The class name without namespace, e.g. "PlayManager".
    const std::string& TypeName() const;  // interned: one copy per type

    // Starts a timed sequence owned by this component: its first part runs at once. It ends
    // with the component (destroyed, or its object deactivated). Refused on an inactive object.
    SequenceHandle StartSequence(Sequence sequence);
    // Stops a sequence this component started; safe on an empty or finished handle.
    void StopSequence(SequenceHandle& handle);
    void StopAllSequences();
    bool IsRunning(const SequenceHandle& handle) const;

    // Calls the named operation after a delay in scaled seconds.
    void Invoke(std::string_view operation, float delay);
    void CancelInvoke(std::string_view operation = {});
    bool IsInvoking(std::string_view operation) const;

private:
    friend class GameObject;
    friend class App;
    friend class Scheduler;
    void EndComponentLife() { EndLife(); }

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not
    unsigned frameHooks_ = 0;    // FrameHooks(), read once as it wakes
    int startSlot_ = -1;         // slot in the app's list of those to start at the next turn
    int appSlots_[6] = {-1, -1, -1, -1, -1, -1};  // slots in the app's frame lists while enabled
    mutable int runningSequences_ = 0;  // the scheduler's count of this one's unfinished sequences
};

// Base for concrete components: supplies Clone() through the copy constructor, and the
// frame hooks the class overrides (a hook still named by Component's own type is the
// empty default).
template <class Derived, class Base = Component>
class ComponentT : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    std::size_t ObjectSize() const override { return sizeof(Derived); }
    unsigned FrameHooks() const override {
        using Hook = void (Component::*)();
        return (std::is_same_v<decltype(&Derived::FixedUpdate), Hook> ? 0u : Component::kFixedUpdate) |
               (std::is_same_v<decltype(&Derived::Update), Hook> ? 0u : Component::kUpdate) |
               (std::is_same_v<decltype(&Derived::OnAnimate), Hook> ? 0u : Component::kOnAnimate);
    }
};

// The component as a T, or null: dynamic_cast, with the answer for each component class kept
// (per thread) so that asking again costs a table look-up. A failed dynamic_cast compares type
// names up the whole class tree, and the scene walks ask it thousands of times a frame.
template <class T>
T* ComponentAs(Component* c) {
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else {
        struct Known {
            const std::type_info* type = nullptr;
            bool is = false;
        };
        thread_local std::array<Known, 64> known{};  // direct-mapped: a clash only asks again
        const std::type_info* type = &typeid(*c);
        Known& k = known[(reinterpret_cast<std::uintptr_t>(type) >> 4) & 63u];
        if (k.type != type) k = {type, dynamic_cast<T*>(c) != nullptr};
        if (!k.is) return nullptr;
        if constexpr (std::is_base_of_v<Component, T>) {
            return static_cast<T*>(c);
        } else {
            return dynamic_cast<T*>(c);  // an interface beside Component
        }
    }
}
template <class T>
const T* ComponentAs(const Component* c) {
    return ComponentAs<T>(const_cast<Component*>(c));
}

}  // namespace tw
