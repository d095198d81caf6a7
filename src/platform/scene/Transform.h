#pragma once
// Position, rotation and scale of a scene object, local to its parent.
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace tw {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Transform* parent() const;

    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};

    // World space, through every parent.
    glm::mat4 LocalToWorld() const;
    glm::vec3 position() const;
    void SetPosition(const glm::vec3& world);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& world);
    glm::vec3 lossyScale() const;

    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& deg);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& deg);

    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 forward() const;  // +z of the object in world space

    // Copies the local values of another transform (used when cloning objects).
    void CopyLocal(const Transform& other);

private:
    GameObject* owner_;
};

}  // namespace tw
