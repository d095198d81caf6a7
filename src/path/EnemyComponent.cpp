/*
 * Places an enemy on its block and settles its fights with the champion. MeetChampion checks that
 * both are alive and picks the damage; TakeDamage then either strikes back through Attack or marks
 * the enemy dead. Its result tells MeetChampion whether to count the kill and send the enemy back
 * to the pool.
 */
#include "path/EnemyComponent.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "core/ChampionComponent.h"
#include "core/ChampionLinks.h"
#include "path/BlockComponent.h"
#include "platform/pool/ObjectPool.h"
#include "ui/UIManager.h"

namespace tw {

void EnemyComponent::InitEnemyComponent(Node node, Direction dir) {
    origin = node;
    direction = dir;
    SetEnemyPosition(node);
    SetEnemyRotation(dir);
}

void EnemyComponent::SetEnemyPosition(Node /*node*/) { transform().localPosition = glm::vec3(0.0f); }

void EnemyComponent::SetEnemyRotation(Direction dir) {
    if (GameObject* b = body.Get()) b->transform.SetRotation(DirectionRotation(dir));
}

void EnemyComponent::PlaySfx(const std::string& name) {
    if (name.empty()) return;
    if (SoundManager* sound = SoundManager::Instance()) sound->Play(name, sound->volume, 1.0f);
}

void EnemyComponent::Attack(ChampionComponent& champion) {
    PlaySfx(attackSfx);
    champion.TakeDamage(attack, DamageType::enemy);
}

// With hp 3, a hit of 1 leaves 2 and provokes a counter-attack; a hit of 3 kills, and a dead enemy
// does not strike back. The label shows the full damage, even beyond the health left.
bool EnemyComponent::TakeDamage(ChampionComponent& player, int damage) {
    if (PlayManager* controller = pm.get())
        champion_links::MessageAtTarget(*controller, gameObject(), "-" + std::to_string(damage), canvasHudOffset,
                                        Color{1.0f, 0.0f, 0.0f, 1.0f}, Color::White());
    hp -= damage;
    if (hp > 0) {
        PlaySfx(damageSfx);
        Attack(player);
        return true;
    }
    PlaySfx(deadSfx);
    hp = 0;
    isDead = true;
    return false;
}

void EnemyComponent::MeetChampion(BlockComponent& block, ChampionComponent& champion, bool jumped) {
    EnemyComponent* enemy = block.enemyComponent.Get();
    if (!enemy || enemy->isDead || champion.isDead) return;
    // A jump deals all the enemy's hp, so it kills without a counter-attack; max keeps the hit at
    // 1 or more.
    if (enemy->TakeDamage(champion, jumped ? std::max(enemy->hp, 1) : 1)) return;
    if (PlayManager* controller = enemy->pm.get()) {
        ++controller->kill;
        if (controller->uiManager) controller->uiManager->UpdateKill(controller->kill, true);
    }
    // The block lets go first, or its own collapse would recycle the same enemy again.
    block.enemyComponent = nullptr;
    Pool().Recycle(enemy);
}

void EnemyComponent::VisitFields(FieldVisitor& v) {
    v.Enum("enemyGid", enemyGid, EnemyGidNames());
    v.Enum("direction", direction, DirectionNames());
    v.Field("body", body);
    v.Field("animator", animator);
    v.Field("isDead", isDead);
    v.Field("maxHp", maxHp);
    v.Field("hp", hp);
    v.Field("attack", attack);
    v.Field("damageSfx", damageSfx);
    v.Field("deadSfx", deadSfx);
    v.Field("attackSfx", attackSfx);
    v.Field("canvasHudOffset", canvasHudOffset);
}

}  // namespace tw
