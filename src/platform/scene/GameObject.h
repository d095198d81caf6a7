#pragma once
// A scene object: name, tag, active flag, transform, components and children.
// A parent owns its children; a scene owns its root objects. Templates are object trees
// kept outside any live scene: they get no lifecycle calls until Instantiate clones them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/Transform.h"

namespace tw {

class Scene;

class GameObject final : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    Transform transform{*this};

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Scene that owns the object (through its root), or null while it is being built.
    Scene* scene() const;
    // True for objects in a scene the app runs (not templates, not destroyed).
    bool IsLive() const;

    GameObject* parent() const { return parent_; }
    std::size_t childCount() const { return children_.size(); }
    GameObject* GetChild(std::size_t i) const { return children_[i].get(); }
    // Moves the object under a new parent (null: to the root of its scene).
    void SetParent(GameObject* newParent, bool worldPositionStays = false);
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(static_cast<int>(SiblingCount()) - 1); }
    // A descendant by name path ("panel/button"), or null.
    GameObject* Find(std::string_view path) const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    Component* AddComponent(std::unique_ptr<Component> component);

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (c->IsAlive())
                if (auto* t = ComponentAs<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy() && IsLive()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : children_)
            if (includeInactive || child->activeSelf())
                if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren<T>(found, includeInactive);
        return found;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }

    // Moves on with every change of which objects and components the scenes hold, where they
    // hang, or which are active: a cache of anything found by walking the scenes is good
    // while this stays the same.
    static std::uint64_t hierarchyGeneration() { return hierarchyGeneration_; }

    // Deep copy of this tree: names, tags, flags, transforms and component field values;
    // references into the copied tree point at the copies. Not live until attached.
    std::unique_ptr<GameObject> CloneTree() const;

private:
    friend class Scene;
    friend class App;

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        for (const auto& c : components_)
            if (c->IsAlive())
                if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
        for (const auto& child : children_)
            if (includeInactive || child->activeSelf()) child->CollectInChildren<T>(out, includeInactive);
    }
    std::size_t SiblingCount() const;
    std::unique_ptr<GameObject> DetachFromOwner();
    void EndObjectLife() {
        EndLife();
        HierarchyEdited();
    }

    // Every change of a parent, a sibling order, an activeSelf, a scene's roots, or of which
    // objects and components are alive moves the generation on, which is all the app's cached
    // searches have to check.
    static void HierarchyEdited() { ++hierarchyGeneration_; }
    static inline std::uint64_t hierarchyGeneration_ = 1;
    // activeInHierarchy is kept in the object, set again for the tree below wherever an
    // activeSelf or a parent changes: every pass asks it of every object many times a frame,
    // and a walk up the parents after each spawn cost more than the few edits that change it.
    void RefreshActiveInHierarchy();
    bool activeInHierarchy_ = true;

    bool activeSelf_ = true;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;  // set on roots only
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace tw
