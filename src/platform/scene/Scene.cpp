/*
 * Moves ownership of root objects into and out of a scene, keeping each root's scene_ in step with
 * roots_ and calling GameObject::HierarchyEdited after a change.
 */
#include "platform/scene/Scene.h"

#include <algorithm>

namespace tw {

GameObject* Scene::Adopt(std::unique_ptr<GameObject> root) {
    root->parent_ = nullptr;
    root->RefreshActiveInHierarchy();
    GameObject::HierarchyEdited();
    root->scene_ = this;
    roots_.push_back(std::move(root));
    return roots_.back().get();
}

std::unique_ptr<GameObject> Scene::Release(GameObject* root) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [root](const auto& r) { return r.get() == root; });
    // A pointer that is not one of this scene's roots gives null and changes nothing.
    if (it == roots_.end()) return nullptr;
    std::unique_ptr<GameObject> out = std::move(*it);
    roots_.erase(it);
    out->scene_ = nullptr;
    GameObject::HierarchyEdited();
    return out;
}

std::vector<std::unique_ptr<GameObject>> Scene::ReleaseAll() {
    std::vector<std::unique_ptr<GameObject>> out = std::move(roots_);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    roots_.clear();
    for (auto& r : out) r->scene_ = nullptr;
    GameObject::HierarchyEdited();
    return out;
}

}  // namespace tw
