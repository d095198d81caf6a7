/*
 * Drives the hero through a run: a move is a sequence that carries the object from one cell to the
 * next and, on arrival, hands over to the landing rules. Those rules score the step, grow the
 * path, collect an item, start the collapse and let terrain, trap and enemy answer, which can
 * itself start another move or deal damage. Hits go through one method that chooses between
 * blinking and dying, and the dead flag it sets keeps a move still under way from landing. Set-up
 * has to come first, since step timing, health and the starting cell are filled in there. Score,
 * wallet gains and the path are shared with the rest of the run through the play manager link.
 */
#include "core/ChampionComponent.h"

#include <algorithm>
#include <iterator>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/ChampionLinks.h"
#include "core/ChampionSetup.h"
#include "data/GameManager.h"
#include "data/PlayerManager.h"
#include "data/RepositoryManager.h"
#include "path/BlockComponent.h"
#include "path/EnemyComponent.h"
#include "path/ItemComponent.h"
#include "path/MagmaComponent.h"
#include "path/NewPathManager.h"
#include "path/TrapComponent.h"
#include "platform/template/FieldAccess.h"
#include "platform/animation/Animator.h"
#include "platform/app/App.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/log/DevLog.h"
#include "platform/pool/ObjectPool.h"
#include "platform/scene/Math.h"
#include "platform/time/Time.h"

namespace tw {

namespace {

// How far the end of a move is lowered when that end lies on a water block.
constexpr float kWaterDepth = 0.166666f;
// Jump and slip factors stretch or shorten the walk time. The jump factor also slows the jump
// animation, so clip and travel stay in step.
constexpr float kJumpFactor = 1.5f;
constexpr float kSlipFactor = 0.6666f;
// Length of each half of a blink: this long in the damaged look, then as long in the original one.
constexpr float kBlinkTime = 0.05f;
constexpr int kFullHealthBonus = 5;
constexpr int kScoreChime = 50;

constexpr Color kCoinText{1.0f, 0.92156863f, 0.015686275f, 1.0f};
constexpr Color kHealText{0.0f, 1.0f, 0.0f, 1.0f};
constexpr Color kDamageText{1.0f, 0.0f, 0.0f, 1.0f};

// The burnt look when the run controller names none.
constexpr const char* kDefaultBlackMaterial = "champion_black";
// Used only for the steady tint under reduced motion; the normal blink takes the champion's own
// damagedMaterial.
constexpr const char* kHurtMaterial = "champion_hurt";

// A catalogue row for a champion the catalogue does not know: the starter's numbers, so a
// stray template still plays.
ChampionModel FallbackChampion(const std::string& id) {
    ChampionModel m;
    m.championId = id;
    m.startingHp = 3;
    m.maxHp = 3;
    m.speed = 3;
    m.step = 2;
    return m;
}

// A death effect goes away once its particles are done; a looping one stays with the scene.
void DestroyWhenSpent(GameObject& effect) {
    // The longest duration plus start lifetime among the particle systems decides: 1.0 + 0.5 and
    // 0.3 + 2.0 give a life of 2.3 seconds.
    float life = 0.0f;
    for (const ParticleSystem* ps : effect.GetComponentsInChildren<ParticleSystem>(true)) {
        if (ps->looping) return;
        life = std::max(life, ps->duration + ps->startLifetime);
    }
    // With no particle systems the life stays 0 and the instance is left in the scene, like a
    // looping one.
    if (life > 0.0f) Destroy(&effect, life);
}

// Places an instance of an effect template a unit above the champion.
void SpawnEffect(const Ref<GameObject>& effectTemplate, const glm::vec3& championPosition) {
    const GameObject* effect = effectTemplate.Get();
    if (!effect) return;
    GameObject* instance = Instantiate(*effect);
    instance->transform.SetPosition(championPosition + glm::vec3(0.0f, 1.0f, 0.0f));
    DestroyWhenSpent(*instance);
}

// "<size=50>+N</size>" after the stored count while the run has collected any, written over
// a kept text: a pickup's wallet line makes no heap call.
const std::string& WalletText(std::string& text, int stored, int collected) {
    // Clearing and appending reuses the string's storage. The result refers to the caller's text,
    // so it holds only until the next pickup rewrites it. With nothing collected the line is the
    // bare stored count.
    text.clear();
    fmt::format_to(std::back_inserter(text), "{}", stored);
    if (collected >= 1) fmt::format_to(std::back_inserter(text), "<size=50>+{}</size>", collected);
    return text;
}

}  // namespace

float ChampionComponent::championMoveDuration() const { return MoveDurationAt(championData.speed); }

// Speed 3 gives 0.3 - 0.12 = 0.18 seconds a cell. The result is used as a divisor for both travel
// and animator speed, so it has to stay above zero: speed 7 still gives 0.02, speed 8 would not.
float ChampionComponent::MoveDurationAt(std::int32_t speed) { return 0.3f - 0.04f * static_cast<float>(speed); }

// ---------------------------------------------------------------------------------------
// Set-up

void ChampionComponent::InitChampionComponent(Node node, Direction dir) {
    // Reserved once here so that later wallet lines fit without growing the string.
    walletText_.reserve(kWalletTextRoom);
    isMoving = false;
    isInvincible = false;
    isRotating = false;
    isDead = false;
    isWatered = false;
    isBitten = false;
    origin = node;
    direction = dir;
    maxSp = 100.0f;
    sp = 0.0f;

    const RepositoryManager* repository = RepositoryManager::Instance();
    // A missing repository and an unknown champion id both end as an empty row, and the fallback
    // numbers then take over.
    std::optional<ChampionModel> row = repository ? repository->GetChampionData(championId) : std::nullopt;
    if (!row) {
        Log("ChampionComponent: no catalogue row for " + championId);
        row = FallbackChampion(championId);
    }
    // Must be filled before the animator line below, because the move duration is computed from
    // championData.speed.
    championData = *row;
    maxHp = championData.maxHp;
    startingHp = championData.startingHp;
    currentHp = startingHp;

    // The inverse of the walk time, so one second of animation plays in exactly one step: 0.18
    // seconds gives a speed of about 5.6.
    if (Animator* a = animator.Get()) a->speed = 1.0f / championMoveDuration();
    SetOriginalMaterial();
    SetChampionPosition(origin);
    SetChampionRotation(direction);
}

// Moves only the object; origin is left as it is, and the water depth is not applied.
void ChampionComponent::SetChampionPosition(Node node) { transform().SetPosition(node.WorldCenter()); }

// Turns only the body child, at once. The direction field is not touched, so a caller that changes
// the heading sets it separately.
void ChampionComponent::SetChampionRotation(Direction dir) {
    if (GameObject* b = body.Get()) b->transform.SetRotation(DirectionRotation(dir));
}

void ChampionComponent::SetAnimatorCrouch(bool value) {
    if (Animator* a = animator.Get()) a->SetBool("isCrouch", value);
}

// Sets the playback speed for the clip before firing its trigger. At champion speed 3 a step plays
// at 1 / 0.18, a jump at 1 / 0.27, and anything else, such as the death clips, at normal speed
// whatever the champion's pace.
void ChampionComponent::SetTriggerToAnimator(const std::string& param) {
    Animator* a = animator.Get();
    if (!a) return;
    if (param == "step") a->speed = 1.0f / championMoveDuration();
    else if (param == "jump") a->speed = 1.0f / (kJumpFactor * championMoveDuration());
    else a->speed = 1.0f;
    a->SetTrigger(param);
}

// ---------------------------------------------------------------------------------------
// Moves

void ChampionComponent::MoveChampion(Node beforeNode, Node afterNode, MoveType moveType, bool isRotate) {
    // An empty sound name falls back to a stock one for the kind of move; a knock-back makes no
    // sound here.
    switch (moveType) {
        case MoveType::walk: champion_links::PlaySound(stepSfx.empty() ? "pop" : stepSfx); break;
        case MoveType::slip: champion_links::PlaySound(slipSfx.empty() ? "slide" : slipSfx); break;
        case MoveType::jump: champion_links::PlaySound(jumpSfx.empty() ? "pop" : jumpSfx); break;
        case MoveType::knockback: break;
    }

    // Every move is paced by the run's champion, which in play is this one.
    PlayManager* pm = _pm.get();
    const ChampionComponent* pacer = pm && pm->champion ? pm->champion.Get() : this;
    // At speed 3 a walk or knock-back takes 0.18 seconds, a jump 0.27 and a slide about 0.12.
    float duration = pacer->championMoveDuration();
    if (moveType == MoveType::jump) duration *= kJumpFactor;
    else if (moveType == MoveType::slip) duration *= kSlipFactor;

    // Only the run's own champion is recorded; another instance can move without leaving a trace
    // in the run.
    if (pm && pm->champion.Get() == this) champion_links::RecordMove(*pm, beforeNode, afterNode, moveType, duration);
    // Two running moves would both write the position each frame. The stopped one never reaches
    // its landing, so its score, item and collapse are skipped. A slide started from within a
    // landing does not come here, because isMoving is already false by then.
    if (isMoving) StopSequence(moveSequence_.handle);
    moveSequence_.handle = StartSequence(MoveChampionHelper(beforeNode, afterNode, duration, moveType, isRotate));

    switch (moveType) {
        case MoveType::walk:
        case MoveType::knockback:
            // Flipped before the trigger so that successive steps alternate legs.
            isLeftLeg = !isLeftLeg;
            if (Animator* a = animator.Get()) a->SetBool("isLeftLeg", isLeftLeg);
            SetTriggerToAnimator("step");
            break;
        case MoveType::slip:
            // Stays set until the slide lands or the champion dies. Actions queued before the
            // slide are dropped, as they were meant for a cell the champion is now leaving.
            isSliping = true;
            if (pm) pm->actionQueue.clear();
            break;
        case MoveType::jump: SetTriggerToAnimator("jump"); break;
    }
}

// Carries the object between two cell centres over moveDuration seconds, then runs the landing
// rules. Either block may be missing, as in a step off the path; the move then simply runs at
// ground height.
Sequence ChampionComponent::MoveChampionHelper(Node beforeNode, Node afterNode, float moveDuration,
                                               MoveType moveType, bool isRotate) {
    NewPathManager* path = _pm ? _pm->newPathManager.Get() : nullptr;
    const BlockComponent* departure = path ? path->GetBlockComponent(beforeNode) : nullptr;
    const BlockComponent* landing = path ? path->GetBlockComponent(afterNode) : nullptr;

    // The cell changes at the start of the move, not on arrival. Damage taken on the way therefore
    // shows its number, and places its tombstone, at the destination.
    origin = afterNode;
    isMoving = true;

    // The champion stands a little deep in water.
    glm::vec3 start = beforeNode.WorldCenter();
    glm::vec3 end = afterNode.WorldCenter();
    if (departure && departure->terrainGid == TerrainGid::water) start.y -= kWaterDepth;
    if (landing && landing->terrainGid == TerrainGid::water) end.y -= kWaterDepth;

    // The position is written at least once, even when a single frame outlasts the move. With 0.18
    // seconds and frames of 0.05 the fraction runs 0.28, 0.56, 0.83, 1.11; the loop ends after the
    // fourth, and the landing follows one frame wait later.
    float fraction = 0.0f;
    do {
        fraction += Time::deltaTime() / moveDuration;
        transform().SetPosition(Lerp(start, end, fraction));
        co_await NextFrame();
    } while (fraction <= 1.0f);

    // Cleared before the landing rules, since landing on ice calls MoveChampion from inside this
    // very sequence, which must not be stopped as an unfinished move.
    isMoving = false;
    // A champion that died on the way (thorns rising under a slide) lands nowhere: the path
    // was frozen at its death.
    if (isDead) {
        // OnMoveComplete would normally clear this, but it is not reached on this way out.
        isSliping = false;
        co_return;
    }
    OnMoveComplete(beforeNode, afterNode, moveType, isRotate);
}

void ChampionComponent::RotateChampion(Direction beforeDirection, Direction afterDirection, float rotateDuration) {
    rotateSequence_.handle = StartSequence(RotateChampionHelper(beforeDirection, afterDirection, rotateDuration));
}

// Turns the body over rotateDuration seconds. The start is read from the body's actual rotation,
// not from the unused first argument, so a turn begun while the body is at an odd angle does not
// jump.
Sequence ChampionComponent::RotateChampionHelper(Direction /*beforeDirection*/, Direction afterDirection,
                                                 float rotateDuration) {
    isRotating = true;
    // The heading is the new one from the start: a tap taken while the body still turns (after
    // an ice slide onto a turn block, which is shorter than the turn) follows the path.
    direction = afterDirection;
    GameObject* b = body.Get();
    const glm::quat start = b ? b->transform.rotation() : kIdentity;
    const glm::quat end = DirectionRotation(afterDirection);
    float fraction = 0.0f;
    do {
        fraction += Time::deltaTime() / rotateDuration;
        // The body is looked up again each frame because it may have gone during the wait. The
        // clamp makes the last frame, whose fraction passes 1, end exactly on the target rotation.
        if (GameObject* turned = body.Get()) turned->transform.SetRotation(Nlerp(start, end, Clamp01(fraction)));
        co_await NextFrame();
    } while (fraction <= 1.0f);
    isRotating = false;
}

// ---------------------------------------------------------------------------------------
// Landing

void ChampionComponent::OnMoveComplete(Node beforeNode, Node afterNode, MoveType moveType, bool /*isRotate*/) {
    // The landing rules. They depend on origin, which the move has already set to the destination,
    // and do nothing further without a play manager and a path.
    isSliping = false;
    SetAnimatorCrouch(false);

    PlayManager* pm = _pm.get();
    if (!pm) return;
    NewPathManager* path = pm->newPathManager.Get();
    if (!path) return;

    // Taken before any points are added, heart bonus included, for the chime comparison at the
    // end: going from 48 to 51 compares remainders 48 and 1, so it sounds.
    const int oldScore = pm->score;
    BlockComponent* departure = path->GetBlockComponent(beforeNode);
    BlockComponent* landing = path->GetBlockComponent(origin);

    // Off the path: the tombstone marks the cell the path would have gone on to.
    if (!landing) {
        // The departure block can be gone by now; the grave then falls on the champion's own cell.
        const Node grave = departure ? beforeNode + DirectionOffset(departure->blockData.direction) : origin;
        pm->MakeTombstone(grave, 0.0f);
        // The damage equals all remaining health, so the fall is fatal at any health.
        if (!isDead) TakeDamage(currentHp, DamageType::drop);
    } else {
        // Points are the distance along the path: a jump from progress 10 to 12 gives 2, a
        // knock-back from 12 to 10 gives -2. If the departure block is gone, the progress stored
        // by the last landing stands in for it.
        int delta = landing->blockData.progress - (departure ? departure->blockData.progress : progress);
        pm->score += delta;

        // A hole: the tombstone stands one cell back along the path.
        if (landing->terrainGid == TerrainGid::empty) {
            // Returning from here skips growth, pickup, collapse and traps, and progress keeps the
            // value of the last solid landing.
            pm->MakeTombstone(origin - DirectionOffset(landing->blockData.direction), 0.0f);
            if (!isDead) TakeDamage(currentHp, DamageType::drop);
            return;
        }

        // The path grows by one block a landing, and by a second one after a jump, which covers
        // two cells.
        path->AddBlock(0.0f, true);
        if (moveType == MoveType::jump) path->AddBlock(0.1f, true);

        // delta goes in by reference, so a heart taken at full health raises it and the score
        // display below is refreshed for those points too.
        PickUpItem(*pm, *path, *landing, delta);

        if (landing != departure && landing->terrainGid == TerrainGid::water) isWatered = true;

        // progress still holds the previous landing's value here; it is updated only further down.
        const CollapseTiming timing = CollapseTimingFor(progress);
        if (landing->hasStepEffect) landing->MakeStepEffect();
        landing->StartCollapse(timing.delay, timing.shiveringDuration, true);

        // A jump from (2, 5) to (4, 5) has (3, 5) as its midpoint. That block was never landed on,
        // so its collapse has to be started here.
        if (moveType == MoveType::jump) {
            const Node over((beforeNode.x + afterNode.x) / 2, (beforeNode.y + afterNode.y) / 2);
            if (BlockComponent* jumpedOver = path->GetBlockComponent(over))
                jumpedOver->StartCollapse(timing.delay, timing.shiveringDuration, true);
        }

        LandOnTerrain(*path, *landing);
        // Kept for the next landing, which takes its collapse timing from it.
        progress = landing->blockData.progress;
        TriggerTrap(*path, beforeNode);
        EnemyComponent::MeetChampion(*landing, *this, moveType == MoveType::jump);
        if (landing->terrainGid == TerrainGid::finish) pm->ClearGame();

        // delta may include the heart bonus by now: a knock-back of -2 with a bonus of 5 gives 3
        // and refreshes the display.
        if (delta >= 1) champion_links::UpdateScoreUI(*pm, pm->score);
    }

    // A chime each time the score passes a multiple of fifty, either way.
    if (oldScore % kScoreChime > pm->score % kScoreChime) champion_links::PlaySound("score");
}

// Applies the item on the champion's cell, if there is one, and removes it from the path. Coins
// and gems are added to the run's gains; the player's stored count is only read for the label.
void ChampionComponent::PickUpItem(PlayManager& pm, NewPathManager& path, BlockComponent& landing, int& delta) {
    ItemComponent* item = path.GetItemComponent(origin);
    if (!item) return;
    if (!item->sfx.empty()) champion_links::PlaySound(item->sfx);

    // Whole units only: the same truncated number is applied and shown.
    const int v = static_cast<int>(item->value);
    const std::string label = "+" + std::to_string(v);
    switch (item->itemType) {
        case ItemType::coin: {
            pm.addCoin += v;
            const PlayerManager* player = PlayerManager::Instance();
            champion_links::UpdateCoin(pm, WalletText(walletText_, player ? player->coin : 0, pm.addCoin), true);
            champion_links::MessageAtTarget(pm, gameObject(), label, canvasHudOffset, kCoinText, Color::Black());
            break;
        }
        case ItemType::hp:
            if (currentHp == maxHp) {
                // A heart at full health is worth points instead.
                pm.score += kFullHealthBonus;
                delta += kFullHealthBonus;
            } else {
                // AddHp stops at maxHp, so with 2 of 3 health an item worth 2 heals 1, while the
                // label still reads +2.
                AddHp(v);
                champion_links::UpdateHpUI(pm, true);
                champion_links::MessageAtTarget(pm, gameObject(), label, canvasHudOffset, kHealText, Color::Black());
            }
            break;
        case ItemType::gem: {
            pm.addGem += v;
            const PlayerManager* player = PlayerManager::Instance();
            champion_links::UpdateGem(pm, WalletText(walletText_, player ? player->gem : 0, pm.addGem), true);
            champion_links::MessageAtTarget(pm, gameObject(), label, canvasHudOffset, champion_links::GemColor(pm),
                                            Color::White());
            break;
        }
        // Other kinds have no effect on the champion but are still taken off the path below.
        default: break;
    }

    // The block flag and the path's entry go first, so that neither refers to the item once its
    // object is back in the pool.
    landing.hasItem = false;
    path.RemoveItemComponent(item);
    Pool().Recycle(&item->gameObject());
}

// Magma hurts only while it is hot. Ice pushes the champion one cell further in the block's own
// direction, whichever way it arrived, and that slide ends in a landing of its own, so a row of
// ice blocks chains.
void ChampionComponent::LandOnTerrain(NewPathManager& path, BlockComponent& landing) {
    if (landing.terrainGid == TerrainGid::magma) {
        const MagmaComponent* magma = landing.gameObject().GetComponentInChildren<MagmaComponent>(true);
        if (magma && magma->isHot) TakeDamage(magma->attack, DamageType::magma);
    } else if (landing.terrainGid == TerrainGid::ice) {
        const Node slideTarget = origin + DirectionOffset(landing.blockData.direction);
        // May be null when the ice leads off the path; the slide still happens and its landing
        // handles the fall.
        const BlockComponent* next = path.GetBlockComponent(slideTarget);
        MoveChampion(origin, slideTarget, MoveType::slip, true);
        // The turn starts together with the slide but lasts a full walk, about 0.18 against 0.12
        // seconds at speed 3, so the body is still turning when the champion lands.
        if (next && next->blockData.pathDirection != PathDirection::straight)
            rotateSequence_.handle =
                StartSequence(RotateChampionHelper(direction, next->blockData.direction, championMoveDuration()));
    }
}

namespace {

// The traps that answer a landing; the others keep their own rhythm.
void ReactToLanding(TrapComponent& trap, ChampionComponent& champion, Node beforeNode) {
    // A jaw machine answers only if it has not been invoked yet, a thorn floor only while its
    // thorns are up. The push pad also gets the cell the champion came from.
    switch (trap.trapType) {
        case TrapType::pushpad: trap.PushpadAction(champion, champion.origin, beforeNode); break;
        case TrapType::jawmachine:
            if (!trap.isInvoked) trap.JawmachineAttack();
            break;
        case TrapType::thornfloor:
            if (trap.isThornUp) trap.ThornfloorAttack();
            break;
        default: break;
    }
}

}  // namespace

void ChampionComponent::TriggerTrap(NewPathManager& path, Node beforeNode) {
    if (TrapComponent* trap = path.GetTrapComponent(origin)) ReactToLanding(*trap, *this, beforeNode);
}

// ---------------------------------------------------------------------------------------
// Health

void ChampionComponent::TakeDamage(int damage, DamageType damageType) {
    // Single entry for damage. A dead champion takes no more, so the death steps below run once.
    if (isDead) return;
    // A fall always lands, invincible or not.
    if (isInvincible && damageType != DamageType::drop) return;

    // The protection also starts with a fall or a fatal hit. The timer names its operation as
    // text, so renaming TakeDamageHelper means changing this string and the entry in Call.
    isInvincible = true;
    Invoke("TakeDamageHelper", invincibleTime);

    PlayManager* pm = _pm.get();
    if (pm) {
        const glm::vec3 offset = damageType == DamageType::enemy ? glm::vec3(0.0f) : canvasHudOffset;
        champion_links::MessageAtPosition(*pm, origin.WorldCenter(), "-" + std::to_string(damage), offset,
                                          kDamageText, Color::White());
    }
    currentHp -= damage;
    if (pm) champion_links::UpdateHpUI(*pm, true);

    // Survivors blink for as long as they are protected and leave here; everything below is the
    // death.
    if (currentHp > 0) {
        StartSequence(DamageEffectCo(invincibleTime));
        if (!damageSfx.empty()) champion_links::PlaySound(damageSfx);
        return;
    }

    if (!deadSfx.empty()) champion_links::PlaySound(deadSfx);
    currentHp = 0;
    // Set before the play manager check, so the champion counts as dead even without one, and a
    // move still in progress ends without its landing rules.
    isDead = true;
    if (!pm) return;
    champion_links::CaptureDeathCamera(*pm);
    // Freezes the path as it was at the moment of death.
    if (NewPathManager* path = pm->newPathManager.Get()) path->StopCollapse();

    switch (damageType) {
        case DamageType::drop: SetTriggerToAnimator("dead_drop"); break;  // the fall's caller drops the stone
        case DamageType::magma:
        case DamageType::fire:
            pm->MakeTombstone(origin, 0.0f);
            SetTriggerToAnimator("dead_burn");
            break;
        case DamageType::trap:
        case DamageType::time:
        case DamageType::enemy:
        case DamageType::projectile:
            // The stone stands on origin, which during a move is already the destination cell.
            pm->MakeTombstone(origin, 0.0f);
            SetTriggerToAnimator("dead_explosion");
            break;
    }
    // Comes last, once the stone is placed and the death animation triggered.
    pm->GameOver("Game", "Over");
}

void ChampionComponent::TakeDamageHelper() { isInvincible = false; }

void ChampionComponent::DamageEffect() { StartSequence(DamageEffectCo(invincibleTime)); }

Sequence ChampionComponent::DamageEffectCo(float blinkTime) {
    // Reduced motion: no blinking, one soft tint held while the champion cannot be hurt.
    if (GameManager::GetReducedMotion()) {
        // Uses the same time as the protection, so the tint fades out as the champion becomes
        // vulnerable again.
        SetRenderersMaterial(kHurtMaterial);
        co_await WaitForSeconds(blinkTime);
        SetOriginalMaterial();
        co_return;
    }
    // One blink takes 0.1 seconds off t. From 0.25 the loop sees 0.25, 0.15 and 0.05 and stops at
    // -0.05: three blinks in about 0.3 seconds. Each round ends on the original material.
    float t = blinkTime;
    while (t >= 0.0f) {
        SetDamageMaterial();
        co_await WaitForSeconds(kBlinkTime);
        SetOriginalMaterial();
        co_await WaitForSeconds(kBlinkTime);
        t -= 2.0f * kBlinkTime;
    }
}

void ChampionComponent::SetRenderersMaterial(const std::string& materialName) {
    SetMaterialOfAll(bodyRenderer, materialName);
}

void ChampionComponent::SetDamageMaterial() { SetRenderersMaterial(damagedMaterial); }
void ChampionComponent::SetOriginalMaterial() { SetRenderersMaterial(originalMaterial); }

void ChampionComponent::MakeMaterialBlack() {
    PlayManager* pm = _pm.get();
    // The run's own burnt look wins; the default serves when there is no play manager or it names
    // none.
    SetRenderersMaterial(pm && !pm->blackMaterial.empty() ? pm->blackMaterial : kDefaultBlackMaterial);
}

void ChampionComponent::MakeExplosionEffect() {
    Log("ChampionComponent.MakeExplosionEffect()");
    champion_links::PlaySound("damage_8bit");
    // An empty effect template spawns nothing, but the sound above has already played.
    SpawnEffect(explosionEffect, transform().position());
}

void ChampionComponent::MakeBurnEffect() {
    Log("ChampionComponent.MakeBurnEffect()");
    champion_links::PlaySound("damage_8bit");
    SpawnEffect(burnEffect, transform().position());
    // Writes to the material found by name, not to the champion's renderers.
    if (!originalMaterial.empty()) GetMaterial(originalMaterial)->color = Color::White();
}

// These three keep their gauge between 0 and its maximum, so overshooting amounts are cut off:
// using 30 SP with 20 left gives 0.
void ChampionComponent::AddHp(int value) { currentHp = std::clamp(currentHp + value, 0, maxHp); }
void ChampionComponent::AddSp(float value) { sp = std::clamp(sp + value, 0.0f, maxSp); }
void ChampionComponent::UseSp(float value) { sp = std::clamp(sp - value, 0.0f, maxSp); }
void ChampionComponent::SetIdleSpeed() {}

// ---------------------------------------------------------------------------------------
// Engine hooks

void ChampionComponent::Awake() {
    EnsureChampionMaterials();
    RegisterChampionDump();
}

// The names given here become the keys of the champion dump, so renaming one changes that output.
// The cell is not in the table; ChampionDumpJson adds it.
void ChampionComponent::VisitFields(FieldVisitor& v) {
    v.Field("championId", championId);
    v.Enum("direction", direction, DirectionNames());
    v.Field("progress", progress);
    v.Field("isMoving", isMoving);
    v.Field("isSliping", isSliping);
    v.Field("isRotating", isRotating);
    v.Field("isWatered", isWatered);
    v.Field("isBitten", isBitten);
    v.Field("body", body);
    v.Field("animator", animator);
    v.Field("isLeftLeg", isLeftLeg);
    v.Field("stepSfx", stepSfx);
    v.Field("jumpSfx", jumpSfx);
    v.Field("slipSfx", slipSfx);
    v.Field("isDead", isDead);
    v.Field("isInvincible", isInvincible);
    v.Field("invincibleTime", invincibleTime);
    v.Field("explosionEffect", explosionEffect);
    v.Field("burnEffect", burnEffect);
    v.List("bodyRenderer", bodyRenderer);
    v.Field("damagedMaterial", damagedMaterial);
    v.Field("originalMaterial", originalMaterial);
    v.Field("maxHp", maxHp);
    v.Field("startingHp", startingHp);
    v.Field("currentHp", currentHp);
    v.Field("maxSp", maxSp);
    v.Field("sp", sp);
    v.Field("damageSfx", damageSfx);
    v.Field("deadSfx", deadSfx);
    v.Field("canvasHudOffset", canvasHudOffset);
}

// Runs an operation by its name, for those that need no arguments, and answers false for a name it
// does not know.
bool ChampionComponent::Call(std::string_view operation) {
    if (operation == "TakeDamageHelper") TakeDamageHelper();
    else if (operation == "DamageEffect") DamageEffect();
    else if (operation == "SetDamageMaterial") SetDamageMaterial();
    else if (operation == "SetOriginalMaterial") SetOriginalMaterial();
    else if (operation == "MakeMaterialBlack") MakeMaterialBlack();
    else if (operation == "MakeExplosionEffect") MakeExplosionEffect();
    else if (operation == "MakeBurnEffect") MakeBurnEffect();
    else if (operation == "SetIdleSpeed") SetIdleSpeed();
    else return false;
    return true;
}

// ---------------------------------------------------------------------------------------
// Dump

// The champion's state from its field table, with where it stands: its cell and position.
std::string ChampionDumpJson(ChampionComponent& c) {
    // Takes the field table's JSON and adds what the table lacks, so the result is one flat
    // object.
    const glm::vec3 p = c.transform().position();
    nlohmann::json j = nlohmann::json::parse(StateFieldsJson(c));
    j["id"] = c.championId;
    j["origin"] = {c.origin.x, c.origin.y};
    j["position"] = {p.x, p.y, p.z};
    return j.dump();
}

void RegisterChampionDump() {
    App* app = App::TryCurrent();
    if (!app) return;
    // The provider captures nothing and finds the champion afresh on each dump, so it keeps
    // working after a scene change. Any missing link on the way gives the JSON text null.
    app->SetDumpProvider("champion", [] {
        const App* current = App::TryCurrent();
        const GameObject* controller = current ? current->FindWithTag("PlayManager") : nullptr;
        const PlayManager* pm = controller ? controller->GetComponent<PlayManager>() : nullptr;
        ChampionComponent* c = pm ? pm->champion.Get() : nullptr;
        return c ? ChampionDumpJson(*c) : std::string("null");
    });
}

}  // namespace tw
