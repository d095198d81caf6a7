/*
 * Keeps the object tree consistent while objects are moved, switched, searched and copied.
 * Ownership is a unique_ptr held by the parent or, for a root, by the scene, so a move takes that
 * pointer out of one list and puts it into another. Edits refresh the cached active flag, advance
 * the shared hierarchy generation and then tell the app, passing whether the object was live and
 * active beforehand. CloneTree works apart from this: it builds an unattached copy in one pass and
 * redirects its references in a second.
 */
#include "platform/scene/GameObject.h"

#include <algorithm>
#include <unordered_map>

#include "platform/app/App.h"
#include "platform/scene/Scene.h"

namespace tw {

GameObject::GameObject(std::string objectName) : name(std::move(objectName)) {}

// Children go first so that nothing outlives its parent.
GameObject::~GameObject() {
    // Explicit because the default reverse member order would destroy components_ before
    // children_.
    children_.clear();
    components_.clear();
}

// The children's flags follow only where this one's changed: below, they already agree with it.
void GameObject::RefreshActiveInHierarchy() {
    // Reads the parent's cached flag, so the parent must be refreshed before its children.
    const bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    for (auto& child : children_) child->RefreshActiveInHierarchy();
}

// Only roots carry scene_, hence the walk up; the result is null when the root belongs to no
// scene.
Scene* GameObject::scene() const {
    const GameObject* root = this;
    while (root->parent_) root = root->parent_;
    return root->scene_;
}

bool GameObject::IsLive() const {
    const Scene* s = scene();
    return IsAlive() && s && s->live();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Must be read before the flag changes, as the old state cannot be worked out afterwards.
    const bool wasActiveLive = IsLive() && activeInHierarchy();
    activeSelf_ = active;
    RefreshActiveInHierarchy();
    HierarchyEdited();
    if (App* app = App::TryCurrent()) app->OnHierarchyChanged(*this, wasActiveLive);
}

// Hands ownership of this object to the caller, or returns null when neither a parent nor a scene
// owns it.
std::unique_ptr<GameObject> GameObject::DetachFromOwner() {
    if (parent_) {
        auto& siblings = parent_->children_;
        auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
        // Moved out before the erase, which would otherwise destroy this very object.
        std::unique_ptr<GameObject> self = std::move(*it);
        siblings.erase(it);
        parent_ = nullptr;
        RefreshActiveInHierarchy();
        HierarchyEdited();
        return self;
    }
    if (scene_) return scene_->Release(this);
    return nullptr;
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_ && (newParent || scene_)) return;
    // Starts at newParent itself, so parenting an object to itself is refused too. A cycle would
    // make the walk in scene() endless.
    for (const GameObject* p = newParent; p; p = p->parent_)
        if (p == this) return;  // never under one's own descendant
    // Scene and world pose are taken while still attached; once detached, a former child has no
    // path to its scene.
    Scene* homeScene = scene();
    const bool wasActiveLive = IsLive() && activeInHierarchy();
    const glm::vec3 worldPos = transform.position();
    const glm::quat worldRot = transform.rotation();
    std::unique_ptr<GameObject> self = DetachFromOwner();
    if (!self) return;  // an object being built that has no owner yet
    if (newParent) {
        // Set before the refresh, which derives the active flag from the new parent.
        parent_ = newParent;
        RefreshActiveInHierarchy();
        HierarchyEdited();
        newParent->children_.push_back(std::move(self));
    } else if (homeScene) {
        homeScene->Adopt(std::move(self));
    } else if (App* app = App::TryCurrent()) {
        // Reached when the old tree was in no scene, such as a child pulled out of a template.
        app->activeScene().Adopt(std::move(self));
    }
    // Only position and rotation are restored, not scale, and only after the new parent is in
    // place.
    if (worldPositionStays) {
        transform.SetPosition(worldPos);
        transform.SetRotation(worldRot);
    }
    if (App* app = App::TryCurrent()) app->OnHierarchyChanged(*this, wasActiveLive);
}

std::size_t GameObject::SiblingCount() const {
    if (parent_) return parent_->children_.size();
    if (scene_) return scene_->roots_.size();
    return 1;
}

int GameObject::GetSiblingIndex() const {
    // An object without an owner searches its own children, never finds itself there and so gets
    // index 0.
    const auto& list = parent_ ? parent_->children_ : (scene_ ? scene_->roots_ : children_);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return 0;
}

void GameObject::SetSiblingIndex(int index) {
    auto* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
    if (!list || list->empty()) return;
    const int from = GetSiblingIndex();
    // With four siblings, index 9 becomes 3 and -2 becomes 0.
    const int to = std::clamp(index, 0, static_cast<int>(list->size()) - 1);
    if (from == to) return;
    std::unique_ptr<GameObject> self = std::move((*list)[static_cast<std::size_t>(from)]);
    list->erase(list->begin() + from);
    // The target counts positions after the removal: moving B to 3 in A B C D leaves A C D, then
    // gives A C D B.
    list->insert(list->begin() + to, std::move(self));
    HierarchyEdited();
}

GameObject* GameObject::Find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (const auto& child : children_) {
        if (child->name != head || !child->IsAlive()) continue;
        if (slash == std::string_view::npos) return child.get();
        // A failed branch does not end the search: for "panel/button", a second child named
        // "panel" is tried if the first has no "button". Inactive children match as well.
        if (GameObject* found = child->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    component->owner_ = this;
    Component* raw = component.get();
    components_.push_back(std::move(component));
    HierarchyEdited();
    // Adding a component does not alter the object's own activity, so the current state also
    // serves as the earlier one.
    if (App* app = App::TryCurrent()) app->OnHierarchyChanged(*this, IsLive() && activeInHierarchy());
    return raw;
}

namespace {

using CloneMap = std::unordered_map<const Object*, Object*>;

std::unique_ptr<GameObject> CloneNode(const GameObject& src, CloneMap& map) {
    auto copy = std::make_unique<GameObject>(src.name);
    copy->tag = src.tag;
    copy->transform.CopyLocal(src.transform);
    map[&src] = copy.get();
    return copy;
}

// Points references into the copied tree at the copies.
class RemapVisitor final : public FieldVisitor {
public:
    explicit RemapVisitor(const CloneMap& map) : map_(map) {}
    using FieldVisitor::Field;
    void Field(std::string_view, RefBase& ref) override { Remap(ref); }
    void Field(std::string_view, RefListBase& list) override {
        for (std::size_t i = 0; i < list.Size(); ++i) Remap(list.At(i));
    }

private:
    void Remap(RefBase& ref) const {
        if (Object* target = ref.GetObject()) {
            auto it = map_.find(target);
            // Targets outside the copied tree are not in the map, so those references keep
            // pointing at the originals.
            if (it != map_.end()) ref.Reset(it->second);
        }
    }
    const CloneMap& map_;
};

}  // namespace

std::unique_ptr<GameObject> GameObject::CloneTree() const {
    CloneMap map;
    std::vector<Component*> cloned;
    // Copy the tree first, then remap, so references to later siblings resolve too.
    struct Builder {
        CloneMap& map;
        std::vector<Component*>& cloned;
        std::unique_ptr<GameObject> Build(const GameObject& src) {
            auto copy = CloneNode(src, map);
            copy->activeSelf_ = src.activeSelf_;
            copy->activeInHierarchy_ = src.activeSelf_;  // a root until attached below
            HierarchyEdited();
            for (const auto& c : src.components_) {
                if (!c->IsAlive()) continue;
                std::unique_ptr<Component> cc = c->Clone();
                // The copy constructor of Component leaves owner_ null, so it is set here.
                cc->owner_ = copy.get();
                map[c.get()] = cc.get();
                cloned.push_back(cc.get());
                copy->components_.push_back(std::move(cc));
            }
            for (const auto& child : src.children_) {
                if (!child->IsAlive()) continue;
                auto childCopy = Build(*child);
                childCopy->parent_ = copy.get();
                // The child was built as if it were a root; under an inactive parent this switches
                // its whole subtree's cached flags off.
                childCopy->RefreshActiveInHierarchy();
                HierarchyEdited();
                copy->children_.push_back(std::move(childCopy));
            }
            return copy;
        }
    };
    Builder builder{map, cloned};
    std::unique_ptr<GameObject> root = builder.Build(*this);
    RemapVisitor remap(map);
    // Only references a component lists in VisitFields are redirected.
    for (Component* c : cloned) c->VisitFields(remap);
    return root;
}

}  // namespace tw
