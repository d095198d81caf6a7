#pragma once
// A set of root objects. The app keeps the active scene, the scene of objects kept across
// scene loads, and a scene of templates that is never run.
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/GameObject.h"

namespace tw {

class Scene {
public:
    Scene(std::string name, bool live) : name_(std::move(name)), live_(live) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    bool live() const { return live_; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

    GameObject* Adopt(std::unique_ptr<GameObject> root);
    std::unique_ptr<GameObject> Release(GameObject* root);
    std::vector<std::unique_ptr<GameObject>> ReleaseAll();

private:
    friend class GameObject;
    std::string name_;
    bool live_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace tw
