/*
 * Converts between a transform's stored local values and world space. Nothing is cached: each
 * world query climbs the parents through the owning GameObject, so it costs more the deeper the
 * object lies. World setters store the local value that gives the requested result under the
 * current parent.
 */
#include "platform/scene/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/GameObject.h"
#include "platform/scene/Math.h"

namespace tw {

Transform* Transform::parent() const {
    GameObject* p = owner_->parent();
    return p ? &p->transform : nullptr;
}

glm::mat4 Transform::LocalToWorld() const {
    // Scale applies first, then rotation, then translation: with no rotation, scale 2 and position
    // (10, 0, 0), local (1, 0, 0) becomes (12, 0, 0).
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition) * glm::mat4_cast(localRotation) *
                      glm::scale(glm::mat4(1.0f), localScale);
    if (const Transform* p = parent()) return p->LocalToWorld() * local;
    return local;
}

glm::vec3 Transform::position() const {
    if (const Transform* p = parent()) return p->TransformPoint(localPosition);
    return localPosition;
}

void Transform::SetPosition(const glm::vec3& world) {
    if (const Transform* p = parent()) {
        localPosition = p->InverseTransformPoint(world);
    } else {
        localPosition = world;
    }
}

glm::quat Transform::rotation() const {
    if (const Transform* p = parent()) return glm::normalize(p->rotation() * localRotation);
    return localRotation;
}

void Transform::SetRotation(const glm::quat& world) {
    if (const Transform* p = parent()) {
        // World is parent times local, so the parent is undone on the left: under a parent turned
        // 90 degrees about y, a world turn of 120 is stored as 30.
        localRotation = glm::normalize(glm::inverse(p->rotation()) * world);
    } else {
        localRotation = glm::normalize(world);
    }
}

glm::vec3 Transform::lossyScale() const {
    // Multiplied axis by axis, ignoring rotations between the levels.
    if (const Transform* p = parent()) return p->lossyScale() * localScale;
    return localScale;
}

glm::vec3 Transform::localEulerAngles() const { return EulerAngles(localRotation); }
void Transform::SetLocalEulerAngles(const glm::vec3& deg) { localRotation = Euler(deg); }
glm::vec3 Transform::eulerAngles() const { return EulerAngles(rotation()); }
void Transform::SetEulerAngles(const glm::vec3& deg) { SetRotation(Euler(deg)); }

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(glm::inverse(LocalToWorld()) * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }

void Transform::CopyLocal(const Transform& other) {
    localPosition = other.localPosition;
    localRotation = other.localRotation;
    localScale = other.localScale;
}

}  // namespace tw
