#pragma once
// An arrow shot by a crossbow. It flies straight along its own forward axis, hurts the
// champion it meets, breaks on traps and obstacles, and is gone after timeToAlive seconds
// whatever happens. Arrows are made and destroyed directly, never pooled.
//
// Meeting things needs a TriggerVolume on the arrow's object; the other side is told apart
// by its tag: "Champion", "Trap" or "Obstacle".
#include <string_view>

#include "core/PlayManager.h"
#include "platform/scene/Component.h"

namespace tw {

class ProjectileComponent : public ComponentT<ProjectileComponent> {
public:
    ProjectileComponent() = default;
    // A copy is a fresh arrow that has hit nothing yet.
    ProjectileComponent(const ProjectileComponent& other);

    PlayManagerLink pm;
    int attack = 1;
    float speed = 5.0f;  // world units per second
    float timeToAlive = 5.0f;

    void InitProjectileComponent(int attack, float speed);
    void AutoDestroy();

    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter(GameObject& other) override;
    void VisitFields(FieldVisitor& v) override;
    bool Call(std::string_view operation) override;

private:
    void Break();
    bool spent_ = false;  // it has hit something and is on its way out
};

}  // namespace tw
