#pragma once
// An enemy standing on a cell: it takes hits with a floating damage label, strikes back
// while it lives and dies when its health runs out. Hand-made sections place them on
// blocks (InitEnemyComponent inside the block's object container); a champion landing on
// one hits it, for one on a step and for all it has on a jump.
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "core/Node.h"
#include "core/PlayManager.h"
#include "core/RunTypes.h"
#include "path/PathTypes.h"
#include "platform/animation/Animator.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace tw {

class BlockComponent;
class ChampionComponent;

class EnemyComponent : public ComponentT<EnemyComponent> {
public:
    PlayManagerLink pm;
    EnemyGid enemyGid = EnemyGid::slime;
    Node origin;
    Direction direction = Direction::none;
    Ref<GameObject> body;    // the part that turns to face the enemy's way
    Ref<Animator> animator;  // its own idle and hop; the rules set no trigger
    bool isDead = false;
    int maxHp = 1;
    int hp = 1;
    int attack = 1;
    std::string damageSfx;
    std::string deadSfx;
    std::string attackSfx;
    glm::vec3 canvasHudOffset{0.0f};  // where its damage labels float, from its position

    void InitEnemyComponent(Node node, Direction dir);
    // Local zero inside its parent; the parent places it.
    void SetEnemyPosition(Node node);
    // Turns the body to the heading (identity for none and random).
    void SetEnemyRotation(Direction dir);
    // The counter-attack: its sound, then the champion's enemy hit.
    void Attack(ChampionComponent& champion);
    // One hit of `damage`; true while the enemy still lives (it has struck back then).
    bool TakeDamage(ChampionComponent& player, int damage);
    // The champion landed on the block's enemy, if it has a live one: the hit above; a
    // killed enemy counts on the HUD and leaves the block.
    static void MeetChampion(BlockComponent& block, ChampionComponent& champion, bool jumped);

    void VisitFields(FieldVisitor& v) override;

private:
    void PlaySfx(const std::string& name);
};

}  // namespace tw
