/*
 * Moves an arrow forward frame by frame and ends it on its first relevant contact or when its time
 * runs out. Both ends destroy the object, and spent_ keeps a contact from counting twice.
 */
#include "path/ProjectileComponent.h"

#include "core/ChampionComponent.h"
#include "platform/app/App.h"
#include "platform/time/Time.h"

namespace tw {

ProjectileComponent::ProjectileComponent(const ProjectileComponent& other)
    : ComponentT<ProjectileComponent>(other), attack(other.attack), speed(other.speed),
      timeToAlive(other.timeToAlive) {}

void ProjectileComponent::InitProjectileComponent(int attackValue, float speedValue) {
    attack = attackValue;
    speed = speedValue;
}

// The delay is read here, so changing timeToAlive afterwards does not move the timer. The
// operation name must match the one handled in Call.
void ProjectileComponent::OnEnable() { Invoke("AutoDestroy", timeToAlive); }

void ProjectileComponent::AutoDestroy() { App::Current().Destroy(&gameObject()); }

void ProjectileComponent::Update() {
    Transform& t = transform();
    // Scaling by the frame time keeps the pace independent of frame rate: speed 5 over 0.02
    // seconds moves 0.1 units.
    t.SetPosition(t.position() + t.forward() * (speed * Time::deltaTime()));
}

void ProjectileComponent::OnTriggerEnter(GameObject& other) {
    if (spent_) return;  // a second contact in the same step as the first
    if (other.tag == "Champion") {
        // The tag is read from the touched object, but the component may sit on a parent of it.
        if (auto* champion = other.GetComponentInParent<ChampionComponent>())
            champion->TakeDamage(attack, DamageType::projectile);
        Break();
    } else if (other.tag == "Trap" || other.tag == "Obstacle") {
        Break();
    }
}

void ProjectileComponent::Break() {
    spent_ = true;
    App::Current().Destroy(&gameObject());
}

void ProjectileComponent::VisitFields(FieldVisitor& v) {
    v.Field("attack", attack);
    v.Field("speed", speed);
    v.Field("timeToAlive", timeToAlive);
}

bool ProjectileComponent::Call(std::string_view operation) {
    if (operation == "AutoDestroy") AutoDestroy();
    else return false;
    return true;
}

}  // namespace tw
