/*
 * Readies a block for its cell, runs its timed collapse and hands it back to the pool.
 * InitBlockComponent overwrites what an earlier use left, then derives material, pieces, place and
 * heading from the new record. StartCollapse launches two independent sequences, one for the
 * shiver and one for the fall; their handles let StopCollapse cancel both until the fall has
 * happened. Collapse marks the block fallen and strikes a champion still on it, but the object
 * stays in the scene until OnCollapseFinished, which Call can reach by name, clears it away.
 */
#include "path/BlockComponent.h"

#include <cstdlib>

#include "core/ChampionComponent.h"
#include "path/ItemComponent.h"
#include "path/NewPathManager.h"
#include "path/PathLinks.h"
#include "path/TrapComponent.h"
#include "platform/animation/Animator.h"
#include "platform/app/App.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/pool/ObjectPool.h"

namespace tw {

namespace {

void SetTrigger(const Ref<Animator>& animator, const char* trigger) {
    if (Animator* a = animator.Get()) a->SetTrigger(trigger);
}

void Show(const Ref<GameObject>& piece, bool visible) {
    if (GameObject* o = piece.Get()) o->SetActive(visible);
}

}  // namespace

// The absolute value comes first because % keeps the sign in C++: -3 % 2 is -1 and would not count
// as odd. Cell (2, 3) has one odd coordinate and is dark; (3, 3) has two and is bright.
bool BlockComponent::IsDarkCell(bool isGrid, Node origin) {
    const bool oddX = std::abs(origin.x) % 2 == 1;
    const bool oddY = std::abs(origin.y) % 2 == 1;
    return isGrid && oddX != oddY;
}

void BlockComponent::InitBlockComponent(const BlockModel& data, bool startAnimation) {
    // Blocks added during a run rise into place; a run's first blocks simply stand there.
    SetTrigger(animator, startAnimation ? "start" : "reset");
    // A pooled block comes back with the state of its previous use.
    blockData = data;
    isCollapsed = false;
    isCollapsing = false;
    fallTime = -1.0;
    // Links to the trap, item and enemy are only dropped here, not recycled; whatever belongs on
    // the new cell has to be attached after this call.
    hasTrap = false;
    hasItem = false;
    trapComponent = nullptr;
    itemComponent = nullptr;
    enemyComponent = nullptr;
    // From here on everything is read from blockData, so the record must be stored before these
    // calls.
    ApplyMaterial(IsDarkCell(isGrid, blockData.origin) ? darkMaterial : brightMaterial);
    ShowPieces(blockData.pathDirection);
    SetBlockPosition(blockData.origin);
    SetBlockDirection(blockData.direction);
}

void BlockComponent::ApplyMaterial(const std::string& name) { SetMaterialOfAll(renderers, name); }

void BlockComponent::ShowPieces(PathDirection pathDirection) {
    // All six pieces are hidden first, or a reused block that last turned left would show its old
    // pieces along with the new ones.
    for (const Ref<GameObject>* piece : {&blockBottom_straight, &blockTop_straight, &blockBottom_turnright,
                                         &blockTop_turnright, &blockBottom_turnleft, &blockTop_turnleft})
        Show(*piece, false);
    switch (pathDirection) {
        case PathDirection::turnleft:
            Show(blockBottom_turnleft, true);
            Show(blockTop_turnleft, true);
            break;
        case PathDirection::turnright:
            Show(blockBottom_turnright, true);
            Show(blockTop_turnright, true);
            break;
        case PathDirection::straight:
            Show(blockBottom_straight, true);
            Show(blockTop_straight, true);
            break;
    }
}

void BlockComponent::SetBlockPosition(Node node) {
    transform().SetPosition({static_cast<float>(node.x), 0.0f, static_cast<float>(node.y)});
}

void BlockComponent::SetBlockDirection(Direction direction) {
    // Without a definite heading the body keeps the rotation it already has, which on a reused
    // block is that of its previous use.
    if (direction == Direction::none || direction == Direction::random) return;
    if (GameObject* b = body.Get()) b->transform.localRotation = DirectionRotation(direction);
}

// --- collapse ---------------------------------------------------------------------------

void BlockComponent::StartCollapse(float delay, float shiveringDuration, bool force) {
    // A repeated call while a collapse is under way is ignored, so it cannot push the fall back;
    // only a forced one gets through.
    if (isCollapsing && !force) return;
    isCollapsing = true;
    // Even a forced call cannot make a fallen block fall twice.
    if (isCollapsed) return;
    // The running sequence is stopped before its handle is overwritten; otherwise the old timer
    // could no longer be cancelled and would fire as well.
    StopSequence(shiverSequence_.handle);
    shiverSequence_.handle = StartSequence(StartCollapseHelper(delay));
    StopSequence(fallSequence_.handle);
    // With the clock at 10, a delay of 0.5 and a shivering of 1.5, the shiver starts at 10.5 and
    // fallTime is 12, the moment Collapse wakes.
    fallTime = App::Current().clock().time + static_cast<double>(delay) + static_cast<double>(shiveringDuration);
    fallSequence_.handle = StartSequence(Collapse(delay + shiveringDuration));
}

Sequence BlockComponent::StartCollapseHelper(float delay) {
    co_await WaitForSeconds(delay);
    SetTrigger(animator, "shivering");
}

Sequence BlockComponent::Collapse(float delay) {
    co_await WaitForSeconds(delay);
    // Once this is set, StopCollapse does nothing and StartCollapse launches no new sequence.
    isCollapsed = true;
    SetTrigger(animator, "collapse");
    PlayManager* controller = pm.get();
    ChampionComponent* champion = controller ? controller->champion.Get() : nullptr;
    // The cell is compared after the wait, so a champion that has moved on in time is spared.
    if (!champion || champion->origin != blockData.origin) co_return;
    // The champion goes down with the block; its tombstone lands on the cell ahead.
    if (!champion->isDead) controller->MakeTombstone(blockData.origin + DirectionOffset(blockData.direction), 0.0f);
    // The hit equals the health left, so 3 remaining means 3 damage. It follows the tombstone
    // because the isDead test there must see the champion as it was before this hit.
    champion->TakeDamage(champion->currentHp, DamageType::drop);
}

// Calls off a pending fall. isCollapsing stays set, so a later StartCollapse has to be forced to
// take effect; a block that has already fallen is left alone.
void BlockComponent::StopCollapse() {
    if (isCollapsed) return;
    SetTrigger(animator, "reset");
    StopSequence(shiverSequence_.handle);
    StopSequence(fallSequence_.handle);
    fallTime = -1.0;
}

void BlockComponent::OnCollapseFinished() {
    NewPathManager* path = pm ? pm->newPathManager.Get() : nullptr;
    // The search through the scene is only the fallback for a block whose play manager gives no
    // path manager.
    if (!path) path = FindObjectOfType<NewPathManager>();
    if (hasTrap && trapComponent) {
        // The registry entry goes before the object does, so the path manager does not keep
        // pointing at something in the pool.
        if (path) path->RemoveTrapComponent(trapComponent.Get());
        Pool().Recycle(trapComponent.Get());
    }
    if (hasItem && itemComponent) {
        if (path) path->RemoveItemComponent(itemComponent.Get());
        Pool().Recycle(itemComponent.Get());
    }
    if (enemyComponent) Pool().Recycle(enemyComponent.Get());
    if (path) path->RemoveBlockComponent(this);
    // The block itself goes last, since the steps above still read its links.
    Pool().Recycle(this);
}

// --- step effect ------------------------------------------------------------------------

void BlockComponent::MakeStepEffect() {
    if (path_links::EffectsOn() && effect_step) {
        // Every step lands one: the effects come from a pool and go back once they have faded.
        ObjectPool& pool = Pool();
        pool.EnsurePool(effect_step.Get());
        // Without a marker object the effect appears at the block's own position.
        const GameObject* where = effectTransform ? effectTransform.Get() : &gameObject();
        GameObject* effect = pool.Spawn(effect_step.Get(), nullptr, where->transform.position(), kIdentity);
        const ParticleSystem* particles = effect_step->GetComponentInChildren<ParticleSystem>(true);
        // The delay is the start lifetime read from the template, or 1 when it has no particle
        // system.
        pool.Recycle(effect, particles ? particles->startLifetime : 1.0f);
    }
    // The sound does not depend on the effects switch or on a template being set.
    if (!stepSfxName.empty()) path_links::PlaySound(stepSfxName, 1.0f, 1.0f);
}

// --- fields -----------------------------------------------------------------------------

void BlockComponent::VisitFields(FieldVisitor& v) {
    // blockData, fallTime and enemyComponent are not listed, so a visitor does not see them.
    v.Enum("terrainGid", terrainGid, TerrainGidNames());
    v.Field("body", body);
    v.List("renderers", renderers);
    v.Field("brightMaterial", brightMaterial);
    v.Field("darkMaterial", darkMaterial);
    v.Field("animator", animator);
    v.Field("objectContainer", objectContainer);
    v.Field("isCollapsing", isCollapsing);
    v.Field("isCollapsed", isCollapsed);
    v.Field("isGrid", isGrid);
    v.Field("blockBottom_straight", blockBottom_straight);
    v.Field("blockTop_straight", blockTop_straight);
    v.Field("blockBottom_turnright", blockBottom_turnright);
    v.Field("blockTop_turnright", blockTop_turnright);
    v.Field("blockBottom_turnleft", blockBottom_turnleft);
    v.Field("blockTop_turnleft", blockTop_turnleft);
    v.Field("hasTrap", hasTrap);
    v.Field("trapComponent", trapComponent);
    v.Field("hasItem", hasItem);
    v.Field("itemComponent", itemComponent);
    v.Field("hasStepEffect", hasStepEffect);
    v.Field("stepSfxName", stepSfxName);
    v.Field("effect_step", effect_step);
    v.Field("effectTransform", effectTransform);
}

// Names must match exactly; an unknown one changes nothing and returns false.
bool BlockComponent::Call(std::string_view operation) {
    if (operation == "OnCollapseFinished") OnCollapseFinished();
    else if (operation == "StopCollapse") StopCollapse();
    else if (operation == "MakeStepEffect") MakeStepEffect();
    else return false;
    return true;
}

}  // namespace tw
