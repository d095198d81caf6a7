/*
 * Builds the path one block at a time, from a queue of laid section blocks or from random draws,
 * and keeps the standing blocks, traps and items findable by cell. InitPath resets the counters,
 * clears the old path and fills the queue; AddBlock then waits out its delay, and BuildBlock
 * carries on from the last registered block. Blocks and their objects are taken from object pools,
 * which FillPathPools sizes by how long a block stands. Each registry pairs a list in order of
 * arrival with a map by cell, and DumpJson reports the state as JSON.
 */
#include "path/NewPathManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>

#include "path/BlockComponent.h"
#include "path/EnemyComponent.h"
#include "path/ItemComponent.h"
#include "path/LabelComponent.h"
#include "path/HazardTell.h"
#include "path/MagmaComponent.h"
#include "path/MapManager.h"
#include "path/PrefabManager.h"
#include "path/SectionLayer.h"
#include "path/SectionPath.h"
#include "path/TrapComponent.h"
#include "path/TurnBlockComponent.h"
#include "ui/MainPanel.h"
#include "platform/animation/Animator.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/app/App.h"
#include "platform/log/DevLog.h"
#include "platform/pool/ObjectPool.h"
#include "platform/pool/SpareNodes.h"
#include "platform/template/FieldAccess.h"
#include "platform/random/Random.h"

namespace tw {

namespace {

// The log lines of one registry.
struct RegistryMessages {
    std::string_view alreadyInList;
    std::string_view alreadyInDictionary;
    std::string_view notInList;
    std::string_view notInDictionary;
};

constexpr RegistryMessages kBlockMessages{
    "there is already block in list, fix logic", "there is already blockin dictionary, fix logic",
    "there is no block in list, fix logic: ", "there is no block in dictionary, fix logic: "};
constexpr RegistryMessages kTrapMessages{
    "there is already trap in list, fix logic", "there is already trap in dictionary, fix logic",
    "there is no trap in list, fix logic: ", "there is no trap in dictionary, fix logic: "};
constexpr RegistryMessages kItemMessages{
    "there is already item in list, fix logic", "there is already item in dictionary, fix logic",
    "there is no item in list, fix logic: ", "there is no item in dictionary, fix logic: "};

// The key is read from the object at the time of the call. An object whose origin changes while it
// is registered is no longer found under its old cell, so it has to be removed first.
Node KeyOf(const BlockComponent& b) { return b.blockData.origin; }
Node KeyOf(const TrapComponent& t) { return t.origin; }
Node KeyOf(const ItemComponent& i) { return i.origin; }

template <class T>
auto FindInList(std::vector<Ref<T>>& list, const T* object) {
    return std::find_if(list.begin(), list.end(), [object](const Ref<T>& r) { return r.Get() == object; });
}

// The list and the map are checked separately. When a cell is already taken, the first object
// keeps the cell and the newcomer is still added to the list, where it counts but cannot be found
// by cell.
template <class T>
void AddToRegistry(std::vector<Ref<T>>& list, CellMap<T>& dictionary, T* object, const RegistryMessages& m) {
    if (!object) return;
    if (FindInList(list, object) != list.end()) Log(m.alreadyInList);
    else list.emplace_back(object);
    const Node key = KeyOf(*object);
    auto column = dictionary.columns.find(key.x);
    // Both levels are offered the spare nodes that RemoveFromRegistry puts aside, so a path that
    // moves on can reuse them for its new cells.
    if (column == dictionary.columns.end())
        column = InsertReusingNode(dictionary.columns, dictionary.spareColumns, key.x, typename CellMap<T>::Column{});
    auto& cells = column->second;
    if (cells.count(key.y)) Log(m.alreadyInDictionary);
    else InsertReusingNode(cells, dictionary.spareCells, key.y, Ref<T>(object));
}

// A missing column and a missing cell both give null, and nothing is logged.
template <class T>
T* GetFromRegistry(const CellMap<T>& dictionary, Node key) {
    const auto column = dictionary.columns.find(key.x);
    if (column == dictionary.columns.end()) return nullptr;
    const auto cell = column->second.find(key.y);
    return cell == column->second.end() ? nullptr : cell->second.Get();
}

// Takes the object out of the list and clears its cell. The result speaks for the map alone: an
// object missing from the list is logged, but the call still returns true if its cell was filled.
template <class T>
bool RemoveFromRegistry(std::vector<Ref<T>>& list, CellMap<T>& dictionary, T* object, const RegistryMessages& m) {
    if (!object) return false;
    const Node key = KeyOf(*object);
    if (auto it = FindInList(list, object); it != list.end()) list.erase(it);
    else Log(std::string(m.notInList) + key.ToString());
    // Whatever stands in the map for that cell goes; its node (and an emptied column's) waits
    // for the next one.
    if (auto column = dictionary.columns.find(key.x); column != dictionary.columns.end()) {
        if (auto cell = column->second.find(key.y); cell != column->second.end()) {
            auto node = column->second.extract(cell);
            // The spare node must not go on referring to the removed object while it waits.
            node.mapped().Reset();
            dictionary.spareCells.push_back(std::move(node));
            // Tested after the cell's node has been taken out, since only then can the column be
            // empty.
            if (column->second.empty()) dictionary.spareColumns.push_back(dictionary.columns.extract(column));
            return true;
        }
    }
    Log(std::string(m.notInDictionary) + key.ToString());
    return false;
}

// The terrain of a non-turn block from the terrain draw `a` and the block before it. A draw
// whose terrain is refused by its condition is plain dirt; it never moves on to another.
TerrainGid RollTerrain(int a, TerrainGid lastTerrain, bool lastHasTrap) {
    // e, i, w and m are running sums of the shares, so each terrain owns the draws from the
    // previous sum up to, but not including, its own. Draws from m upwards are dirt.
    constexpr int e = NewPathManager::emptyBlockRatio;
    constexpr int i = e + NewPathManager::iceBlockRatio;
    constexpr int w = i + NewPathManager::waterBlockRatio;
    constexpr int m = w + NewPathManager::magmaBlockRatio;
    if (a < e) {
        // A gap never follows another gap, ice or a block with a trap.
        const bool allowed = lastTerrain != TerrainGid::empty && lastTerrain != TerrainGid::ice && !lastHasTrap;
        return allowed ? TerrainGid::empty : TerrainGid::dirt;
    }
    // Ice has no condition and may follow itself, unlike water and magma.
    if (a < i) return TerrainGid::ice;
    if (a < w) return lastTerrain != TerrainGid::water ? TerrainGid::water : TerrainGid::dirt;
    if (a < m) return lastTerrain != TerrainGid::magma ? TerrainGid::magma : TerrainGid::dirt;
    return TerrainGid::dirt;
}

// The jaw machine owns the draws from thorn up to jaw, but after ice it is replaced by the thorn
// floor. Any other draw, above both shares too, is a thorn floor.
TrapGid TrapKind(int g, TerrainGid lastTerrain) {
    constexpr int thorn = NewPathManager::thornTrapRatio;
    constexpr int jaw = thorn + NewPathManager::jawTrapRatio;
    if (g >= thorn && g < jaw) return lastTerrain == TerrainGid::ice ? TrapGid::thornfloor : TrapGid::jawmachine;
    return TrapGid::thornfloor;
}

ItemGid ItemKind(int h) {
    const std::pair<int, ItemGid> shares[] = {
        {NewPathManager::yellowCoinRatio, ItemGid::coin_yellow}, {NewPathManager::blueCoinRatio, ItemGid::coin_blue},
        {NewPathManager::redCoinRatio, ItemGid::coin_red},       {NewPathManager::heartRatio, ItemGid::heart},
        {NewPathManager::gemRatio, ItemGid::gem}};
    int from = 0;
    // Adds up the shares in table order and returns the kind whose range holds h. If the shares
    // come to less than 100, the remaining draws fall through to the yellow coin.
    for (const auto& [share, kind] : shares) {
        if (h >= from && h < from + share) return kind;
        from += share;
    }
    return ItemGid::coin_yellow;
}

// An instance of the template from the pool. The template gets a pool first when it has
// none, so that the instance goes back to it when its block has fallen.
template <class T>
T* SpawnPooled(const T* templ, GameObject* parent) {
    ObjectPool& pool = Pool();
    pool.EnsurePool(&templ->gameObject());
    return pool.Spawn(templ, parent, glm::vec3(0.0f), kIdentity);
}

// From a landing to the block's end: the longest wait before it falls (the wait shortens as
// the run grows) and its fall clip.
float FallSeconds(const BlockComponent& block) {
    const CollapseTiming longest = CollapseTimingFor(0);
    float seconds = longest.delay + longest.shiveringDuration;
    const Animator* animator = block.animator.Get();
    const AnimatorController* controller = animator ? animator->Controller() : nullptr;
    // A block without an animator, a controller or a "collapse" state adds no clip, and the wait
    // alone counts.
    const std::optional<std::size_t> state = controller ? controller->FindState("collapse") : std::nullopt;
    if (const AnimationClip* clip = state ? controller->ClipOf(*state) : nullptr) seconds += clip->length;
    return seconds;
}

// The side a turn from `from` to `to` goes to, seen from above.
PathDirection SideOf(Direction from, Direction to) {
    // These two values have no left or right to compare with, so they are answered before the turn
    // helpers are asked.
    if (from == Direction::none || from == Direction::random) return PathDirection::straight;
    if (to == TurnRight(from)) return PathDirection::turnright;
    if (to == TurnLeft(from)) return PathDirection::turnleft;
    return PathDirection::straight;
}

}  // namespace

// --- the run's path ---------------------------------------------------------------------

void NewPathManager::Awake() {
    // A container set by the scene is kept; a new one is made only when there is none.
    if (!pathContainer) pathContainer = App::Current().CreateObject("PathContainer", &gameObject());
    Ref<NewPathManager> self(this);
    // The provider can outlive this object, so it holds a Ref and answers with the JSON text
    // "null" once the object is gone.
    App::Current().SetDumpProvider("path", [self] { return self ? self->DumpJson() : std::string("null"); });
}

// Starts a new run. The own stream is seeded again before any draw, so each run with that seed
// gets the same numbers. LaySections must come before the lead-in loop, because it decides whether
// those first blocks are taken from the queue or made up.
void NewPathManager::InitPath() {
    lastBlockIndex = 0;
    lastTurnBlockIndex = -1;
    turnBlockHistory.clear();
    if (ownSeed_) ownStream_.Seed(*ownSeed_);
    ClearPath();
    LaySections();
    // With laid sections the loop takes the first blocks off the queue instead of making a
    // lead-in.
    for (int i = 0; i < leadInBlocks; ++i) StartSequence(AddBlockHelper(0.0f, false));
}

// Decides where the run's blocks come from. The defaults are set first, so each early return, the
// daily run's included, leaves a random path with its usual lead-in.
void NewPathManager::LaySections() {
    laidBlocks.clear();
    laidOnly = false;
    leadInEnd_ = leadInBlocks;
    sectionOfBlock_.clear();
    PlayManager* controller = pm.get();
    const MapManager* maps = MapManager::Instance();
    if (!controller || !maps || controller->isDaily) return;
    if (controller->playMode == PlayMode::campaign) {
        laidBlocks = SectionLayer::Campaign(*maps);
        // Only a campaign that really produced blocks ends with its last one. An empty campaign
        // falls back to the random path, and a test section is followed by it.
        laidOnly = !laidBlocks.empty();
    } else if (controller->playMode == PlayMode::test) {
        const std::string mapFile = controller->mainPanel ? controller->mainPanel->mapFile : std::string();
        if (const std::optional<MapContent> section = maps->LoadTestSection(mapFile))
            laidBlocks = SectionLayer::Test(maps, *section);
    }
    // Laid blocks bring their own start. With the normal value left here, a test section shorter
    // than the lead-in would be followed by blocks forced to the right, whatever way the section
    // ended.
    if (!laidBlocks.empty()) leadInEnd_ = 0;
}

// The registries are emptied directly, without RemoveFromRegistry, since all the blocks go
// together. The loop over the container counts upwards, so it needs Destroy to leave the child
// list unchanged while it runs.
void NewPathManager::ClearPath() {
    blockComponents.clear();
    blockComponentDictionary.clear();
    trapComponents.clear();
    trapComponentDictionary.clear();
    itemComponents.clear();
    itemComponentDictionary.clear();
    // The old run's blocks go for good, with their traps and items; they are not recycled.
    if (GameObject* container = pathContainer.Get())
        for (std::size_t i = 0; i < container->childCount(); ++i) App::Current().Destroy(container->GetChild(i));
}

// The path's random choices are drawn here, from the own stream when a seed is set and from the
// shared generator otherwise. The upper bound is left out: Draw(0, 100) gives 0 to 99.
int NewPathManager::Draw(int min, int maxExclusive) {
    return ownSeed_ ? ownStream_.Range(min, maxExclusive) : Random::Range(min, maxExclusive);
}

void NewPathManager::AddBlock(float delay, bool startAnimation) { StartSequence(AddBlockHelper(delay, startAnimation)); }

// The last block is looked up after the wait, not when the block was asked for, so requests with
// overlapping delays still join on to each other in the order they wake.
Sequence NewPathManager::AddBlockHelper(float delay, bool startAnimation) {
    co_await WaitForSeconds(delay);
    BuildBlock(startAnimation);
}

// Adds one block at the path's end: the next laid one while the queue has any, else a random one.
// With a seed, the order and number of the draws below are part of the result; adding, dropping or
// moving one changes everything that follows it.
void NewPathManager::BuildBlock(bool startAnimation) {
    if (!laidBlocks.empty()) {
        BuildLaidBlock(startAnimation);
        return;
    }
    if (laidOnly) return;  // past the finish there is no more path

    TerrainGid terrain = TerrainGid::dirt;
    Node origin;
    Direction direction = Direction::none;
    PathDirection pathDirection = PathDirection::straight;
    bool withTrap = false;
    bool withItem = false;

    const BlockComponent* last = lastBlock();
    // A block's direction is its way out, so the next cell is one step along it. Without a last
    // block the path starts at the default cell.
    if (last) origin = last->blockData.origin + DirectionOffset(last->blockData.direction);
    const TerrainGid lastTerrain = last ? last->terrainGid : TerrainGid::dirt;
    const bool lastHasTrap = last && last->hasTrap;

    if (lastBlockIndex < leadInEnd_) {
        // Lead-in blocks are straight dirt without objects, and they use no draws.
        direction = Direction::right;
    } else {
        const Direction lastDirection = last ? last->blockData.direction : Direction::none;
        const int r = Draw(0, 100);
        // Ten draws in a hundred turn, if the last turn is far enough back. A turn with id 20
        // stores 21, so the next can come at id 27 at the earliest, after six straight blocks.
        const bool isTurn = r <= 9 && std::abs(lastBlockIndex - lastTurnBlockIndex) > 5;
        if (isTurn) {
            lastTurnBlockIndex = lastBlockIndex + 1;
            // A turn skips the terrain, trap and item draws and stays plain dirt.
            direction = GetRandomDirection(lastDirection);
            pathDirection = SideOf(lastDirection, direction);
        } else {
            direction = lastDirection;
            terrain = RollTerrain(Draw(0, 100), lastTerrain, lastHasTrap);
            if (terrain == TerrainGid::dirt) {
                // One draw serves both, in neighbouring ranges, so a block never gets a trap and
                // an item together. A trap refused by its conditions does not become an item; the
                // block stays bare.
                const int c = Draw(0, 100);
                withTrap = c < trapRatio && !lastHasTrap && lastTerrain != TerrainGid::empty;
                withItem = c >= trapRatio && c < trapRatio + itemRatio && pm && pm->CarriesItems();
            }
        }
    }

    // The id is used up even if no block can be made below. The next block still joins on to the
    // last one that was registered.
    const std::int32_t id = lastBlockIndex++;
    const BlockModel record(id, BlockCategory::straight, direction, pathDirection, origin, id);

    PrefabManager* prefabs = PrefabManager::Instance();
    const BlockComponent* blockTemplate = prefabs ? prefabs->GetBlockPrefab(terrain) : nullptr;
    if (!blockTemplate) return;  // reported by the registry; nothing to build
    BlockComponent* block = SpawnPooled(blockTemplate, pathContainer.Get());
    if (!block) return;
    block->InitBlockComponent(record, startAnimation);
    GameObject* container = block->objectContainer ? block->objectContainer.Get() : &block->gameObject();

    if (withTrap) {
        // The flag records the draw and is set even when no trap can be spawned, so readers test
        // trapComponent as well. The next block reads it to avoid a trap right after this one.
        block->hasTrap = true;
        const TrapGid kind = TrapKind(Draw(0, 100), lastTerrain);
        if (const TrapComponent* trapTemplate = prefabs->GetTrapPrefab(kind)) {
            TrapComponent* trap = SpawnPooled(trapTemplate, container);
            block->trapComponent = trap;
            if (trap) {
                trap->InitTrapComponent(origin, direction);
                AddTrapComponent(trap);
            }
        }
    }
    if (withItem) {
        block->hasItem = true;
        const ItemGid kind = ItemKind(Draw(0, 100));
        if (const ItemComponent* itemTemplate = prefabs->GetItemPrefab(kind)) {
            ItemComponent* item = SpawnPooled(itemTemplate, container);
            block->itemComponent = item;
            if (item) {
                // The item takes its cell before it is registered, because AddItemComponent files
                // it under `origin`.
                item->origin = origin;
                item->direction = direction;
                item->SetItemPositionAndDirection(origin, direction);
                AddItemComponent(item);
            }
        }
    }
    // Registered last, when its objects are in place. From here on it is what lastBlock() returns,
    // and the next block starts from its cell and direction.
    AddBlockComponent(block);
}

// --- laid sections ------------------------------------------------------------------------

void NewPathManager::BuildLaidBlock(bool startAnimation) {
    // Taken off the queue before anything can fail, so a block that cannot be built is skipped and
    // not tried forever.
    const LaidBlock laid = std::move(laidBlocks.front());
    laidBlocks.pop_front();
    const std::int32_t id = lastBlockIndex++;
    // The random path that follows runs straight for a while before its first turn.
    if (laidBlocks.empty()) lastTurnBlockIndex = lastBlockIndex;
    const BlockModel record(id, BlockCategory::straight, laid.direction, laid.pathDirection, laid.origin, id);

    PrefabManager* prefabs = PrefabManager::Instance();
    if (!prefabs) return;
    const BlockComponent* blockTemplate = prefabs->GetBlockPrefab(laid.terrain);
    // A theme without that terrain still gets a block to walk on.
    if (!blockTemplate) blockTemplate = prefabs->GetBlockPrefab(TerrainGid::dirt);
    if (!blockTemplate) return;
    BlockComponent* block = SpawnPooled(blockTemplate, pathContainer.Get());
    if (!block) return;
    block->InitBlockComponent(record, startAnimation);
    // Only turn blocks have an arrow to set. The side comes from the laid bend, and a turn block
    // on a straight stretch points up.
    if (auto* turn = dynamic_cast<TurnBlockComponent*>(block)) {
        const Direction arrow = laid.pathDirection == PathDirection::turnleft    ? Direction::left
                                : laid.pathDirection == PathDirection::turnright ? Direction::right
                                                                                 : Direction::up;
        turn->SetTrunArrow(arrow);
    }
    if (laid.objectGid) PlaceLaidObject(*block, laid);
    // Lead-in blocks have no section name and get no entry, which DumpJson shows as null.
    if (!laid.section.empty()) sectionOfBlock_[id] = laid.section;
    AddBlockComponent(block);
}

// Tries the tile id as a trap, then as an item, then as an enemy, and places the first kind that
// has a name for it. Here the block's flags are set only once an instance exists, so a failed
// spawn leaves the block bare.
void NewPathManager::PlaceLaidObject(BlockComponent& block, const LaidBlock& laid) {
    PrefabManager* prefabs = PrefabManager::Instance();
    GameObject* container = block.objectContainer ? block.objectContainer.Get() : &block.gameObject();
    const Node origin = laid.origin;
    // An object's own direction is drawn in the section's frame; without one it faces the block's way.
    const int own = laid.properties.direction;
    // Only the four values from up to left count as a direction of its own; anything else, such as
    // an unset one, means the block's way. Items do not use this result and take the block's
    // direction.
    const Direction facing = own >= static_cast<int>(Direction::up) && own <= static_cast<int>(Direction::left)
                                 ? SectionPath::ToWorld(static_cast<Direction>(own), laid.sectionHeading)
                                 : laid.direction;
    const std::int32_t gid = *laid.objectGid;

    if (!ToString(static_cast<TrapGid>(gid)).empty()) {
        const TrapComponent* trapTemplate = prefabs->GetTrapPrefab(static_cast<TrapGid>(gid));
        TrapComponent* trap = trapTemplate ? SpawnPooled(trapTemplate, container) : nullptr;
        if (!trap) return;
        block.hasTrap = true;
        block.trapComponent = trap;
        trap->InitTrapComponent(origin, facing);
        if (auto* label = dynamic_cast<LabelComponent*>(trap); label && label->text && !laid.properties.text.empty())
            label->text->text = laid.properties.text;
        // Has to follow InitTrapComponent, so that the delay replaces a start already scheduled by
        // then.
        if (laid.properties.delay > 0.0f) DelayTrap(*trap, laid.properties.delay);
        AddTrapComponent(trap);
    } else if (!ToString(static_cast<ItemGid>(gid)).empty()) {
        // Items come only with a ticket (or in the daily run), as on the random path.
        if (!pm || !pm->CarriesItems()) return;
        const ItemComponent* itemTemplate = prefabs->GetItemPrefab(static_cast<ItemGid>(gid));
        ItemComponent* item = itemTemplate ? SpawnPooled(itemTemplate, container) : nullptr;
        if (!item) return;
        block.hasItem = true;
        block.itemComponent = item;
        // The fallback is the template's value, not the instance's, since an item from the pool
        // may still carry the value of its last placing.
        item->value = laid.properties.value > 0.0f ? laid.properties.value : itemTemplate->value;
        item->origin = origin;
        item->direction = laid.direction;
        item->SetItemPositionAndDirection(origin, laid.direction);
        AddItemComponent(item);
    } else if (!ToString(static_cast<EnemyGid>(gid)).empty()) {
        // The enemy prefab is handed out as a plain object, so its component is looked up first;
        // without one there is nothing to spawn.
        const GameObject* enemyRoot = prefabs->GetEnemyPrefab(static_cast<EnemyGid>(gid));
        const EnemyComponent* enemyTemplate = enemyRoot ? enemyRoot->GetComponent<EnemyComponent>() : nullptr;
        EnemyComponent* enemy = enemyTemplate ? SpawnPooled(enemyTemplate, container) : nullptr;
        if (!enemy) return;
        // A pooled enemy comes back as it was left: whole again.
        enemy->hp = enemyTemplate->hp;
        enemy->isDead = false;
        enemy->InitEnemyComponent(origin, facing);
        // Enemies have no registry by cell here; the block's link is the way to reach them.
        block.enemyComponent = enemy;
    }
}

// Traps are held back in one of two ways. The three kinds named here begin with a StartTrap call,
// which is scheduled anew; the others run a looping animation, whose phase is moved instead.
void NewPathManager::DelayTrap(TrapComponent& trap, float delay) {
    const bool startedByCall = trap.trapType == TrapType::thornfloor || trap.trapType == TrapType::punchmachine ||
                               trap.trapType == TrapType::crossbow;
    if (startedByCall) {
        // Without the cancel, an earlier scheduled start would still come at its old time.
        trap.CancelInvoke("StartTrap");
        trap.Invoke("StartTrap", delay);
    } else {
        // Passed as a Ref because the trap may be gone by the time the sequence goes on, one frame
        // later.
        StartSequence(ShiftTrapCycle(Ref<TrapComponent>(&trap), delay));
    }
}

Sequence NewPathManager::ShiftTrapCycle(Ref<TrapComponent> trap, float delay) {
    // After the frame in which the placement's "reset" restarted the cycle.
    co_await NextFrame();
    Animator* animator = trap ? trap->animator.Get() : nullptr;
    const AnimatorController* controller = animator ? animator->Controller() : nullptr;
    if (!controller) co_return;
    const std::optional<std::size_t> state = controller->FindState(animator->CurrentStateName());
    const AnimationClip* clip = state ? controller->ClipOf(*state) : nullptr;
    if (!clip || clip->length <= 0.0f) co_return;
    // Starts the loop as far from its end as the delay reaches into it. With a clip of 2 s and a
    // delay of 2.5 s, `behind` is 0.5, and play starts at 1.5 / 2 = 0.75, so the loop begins again
    // after 0.5 s. The outer fmod turns a delay of whole loops into 0, not 1.
    const float behind = std::fmod(delay, clip->length);
    animator->Play(animator->CurrentStateName(), std::fmod(clip->length - behind, clip->length) / clip->length);
}

// Side 0 is left and 1 is right.
Direction NewPathManager::GetRandomDirection(Direction baseDirection) {
    int side = Draw(0, 2);
    const std::size_t n = turnBlockHistory.size();
    // Stops a third turn to the same side in a row, which would bend the path back towards itself:
    // after 1, 1 a draw of 1 becomes 0. The history keeps the side after this change, so the rule
    // works on the turns really made.
    if (n >= 2 && turnBlockHistory[n - 1] == side && turnBlockHistory[n - 2] == side) side = side == 0 ? 1 : 0;
    turnBlockHistory.push_back(side);
    if (baseDirection == Direction::none || baseDirection == Direction::random) return Direction::none;
    return side == 0 ? TurnLeft(baseDirection) : TurnRight(baseDirection);
}

void NewPathManager::StopCollapse() {
    // A copy: a block's StopCollapse never changes the list, but be safe against it.
    const std::vector<Ref<BlockComponent>> blocks = blockComponents;
    for (const Ref<BlockComponent>& block : blocks)
        if (block) block->StopCollapse();
}

// Null on an empty path. The list keeps the order of building, so its back is the newest block.
BlockComponent* NewPathManager::lastBlock() const {
    return blockComponents.empty() ? nullptr : blockComponents.back().Get();
}

// How many blocks of one kind can stand at once: those laid ahead plus those still falling behind.
// With a step of 0.5 s and a fall of 1.8 s, 1.8 / 0.5 rounds up to 4 behind. A step time of zero
// or less counts none behind.
int NewPathManager::StandingBlocks(float stepSeconds, float fallSeconds) {
    const int behind = stepSeconds > 0.0f ? static_cast<int>(std::ceil(fallSeconds / stepSeconds)) : 0;
    return leadInBlocks + behind;
}

int NewPathManager::ShareOf(int standing, int percent) {
    if (standing <= 0 || percent <= 0) return 0;
    if (percent >= 100) return standing;
    // The count among `standing` draws is binomial: over thousands of blocks its peak lies
    // some deviations above the mean.
    const double p = static_cast<double>(percent) / 100.0;
    const double mean = static_cast<double>(standing) * p;
    const double deviation = std::sqrt(mean * (1.0 - p));
    // For 20 blocks at 10 percent the mean is 2 and the deviation about 1.34, so 2 + 5.37 rounds
    // up to 8. Few blocks with a large share can pass the total, hence the cap: 3 blocks at 50
    // percent give 5, cut to 3.
    return std::min(standing, static_cast<int>(std::ceil(mean + 4.0 * deviation)));
}

namespace {

// The share of the generator's draws that lay that terrain; dirt is the rest, and more.
int TerrainPercent(TerrainGid terrain) {
    // Dirt counts in full because lead-in blocks, turns and refused draws become dirt too. A
    // terrain the random path never lays gives 0, and FillPathPools then makes no pool for it in
    // advance.
    switch (terrain) {
        case TerrainGid::empty: return NewPathManager::emptyBlockRatio;
        case TerrainGid::ice: return NewPathManager::iceBlockRatio;
        case TerrainGid::water: return NewPathManager::waterBlockRatio;
        case TerrainGid::magma: return NewPathManager::magmaBlockRatio;
        case TerrainGid::dirt: return 100;
        default: return 0;
    }
}

// The effect of every landing lives its particles' lifetime.
void FillStepEffectPool(const BlockComponent& block, float stepSeconds) {
    const GameObject* effect = block.effect_step.Get();
    // Also keeps a step time of zero out of the division below.
    if (!effect || !block.hasStepEffect || stepSeconds <= 0.0f) return;
    const ParticleSystem* particles = effect->GetComponentInChildren<ParticleSystem>(true);
    // An effect without particles is taken to last one second.
    const float lifetime = particles ? particles->startLifetime : 1.0f;
    // As many effects overlap as landings fit into one lifetime, plus one to spare: 1.2 s at a
    // step of 0.5 s gives 3 + 1 = 4.
    Pool().CreatePool(effect, static_cast<int>(std::ceil(lifetime / stepSeconds)) + 1);
}

}  // namespace

// Makes the pools large enough before the run for the random path's needs. A kind without a pool
// is not lost: SpawnPooled asks for one when the first instance is needed.
void NewPathManager::FillPathPools(const PrefabManager& prefabs, float stepSeconds) {
    ObjectPool& pool = Pool();
    int standing = 0;
    for (const Ref<BlockComponent>& block : prefabs.blocks) {
        if (!block) continue;
        const int blocks = StandingBlocks(stepSeconds, FallSeconds(*block));
        // The random path puts traps on dirt only, so the dirt block's count is the base for the
        // trap pools. They are filled after the loop because dirt may come anywhere in the list.
        if (block->terrainGid == TerrainGid::dirt) standing = blocks;
        const int size = ShareOf(blocks, TerrainPercent(block->terrainGid));
        if (size <= 0) continue;
        pool.CreatePool(&block->gameObject(), size);
        FillStepEffectPool(*block, stepSeconds);
    }
    // Either kind may stand on every trap-carrying block.
    for (const TrapGid kind : {TrapGid::thornfloor, TrapGid::jawmachine}) {
        const auto it = prefabs.trapDictionary.find(kind);
        if (it != prefabs.trapDictionary.end() && it->second)
            pool.CreatePool(&it->second->gameObject(), ShareOf(standing, trapRatio));
    }
}

// --- the registries ---------------------------------------------------------------------

void NewPathManager::AddBlockComponent(BlockComponent* blockComponent) {
    AddToRegistry(blockComponents, blockComponentDictionary, blockComponent, kBlockMessages);
}
BlockComponent* NewPathManager::GetBlockComponent(Node blockOrigin) const {
    return GetFromRegistry(blockComponentDictionary, blockOrigin);
}
bool NewPathManager::RemoveBlockComponent(BlockComponent* blockComponent) {
    return RemoveFromRegistry(blockComponents, blockComponentDictionary, blockComponent, kBlockMessages);
}

void NewPathManager::AddTrapComponent(TrapComponent* trapComponent) {
    AddToRegistry(trapComponents, trapComponentDictionary, trapComponent, kTrapMessages);
}
TrapComponent* NewPathManager::GetTrapComponent(Node trapOrigin) const {
    return GetFromRegistry(trapComponentDictionary, trapOrigin);
}
bool NewPathManager::RemoveTrapComponent(TrapComponent* trapComponent) {
    return RemoveFromRegistry(trapComponents, trapComponentDictionary, trapComponent, kTrapMessages);
}

void NewPathManager::AddItemComponent(ItemComponent* itemComponent) {
    AddToRegistry(itemComponents, itemComponentDictionary, itemComponent, kItemMessages);
}
ItemComponent* NewPathManager::GetItemComponent(Node itemOrigin) const {
    return GetFromRegistry(itemComponentDictionary, itemOrigin);
}
bool NewPathManager::RemoveItemComponent(ItemComponent* itemComponent) {
    return RemoveFromRegistry(itemComponents, itemComponentDictionary, itemComponent, kItemMessages);
}

// --- fields and dump --------------------------------------------------------------------

void NewPathManager::VisitFields(FieldVisitor& v) {
    // DumpJson starts from these fields too, so their names appear in its output.
    v.Field("lastBlockIndex", lastBlockIndex);
    v.Field("lastTurnBlockIndex", lastTurnBlockIndex);
    v.Field("pathContainer", pathContainer);
}

namespace {

using nlohmann::json;

// Parsed back from text so that the callers can add keys of their own to the object.
json StateOf(Component& component) { return json::parse(StateFieldsJson(component)); }

// Each entry is the component's own field table; "type" and "gid" name its kind the same way
// for a trap, an item and an enemy, so a reader need not know each table's words.
json TrapJson(TrapComponent& trap) {
    json j = StateOf(trap);
    j["type"] = j["trapType"];
    j["gid"] = j["trapGid"];
    // Where the trap's rhythm stands, so a scripted champion can time its steps.
    const Animator* a = trap.animator.Get();
    j["cycle"] = a ? json{{"state", a->CurrentStateName()}, {"time", a->StateTime()}} : json(nullptr);
    return j;
}

json ItemJson(ItemComponent& item) {
    json j = StateOf(item);
    j["type"] = j["itemType"];
    j["gid"] = j["itemGid"];
    return j;
}

json EnemyJson(EnemyComponent& enemy) {
    json j = StateOf(enemy);
    j["type"] = j["enemyGid"];
    return j;
}

}  // namespace

// Lists the blocks in path order, each with its own fields, its place and whatever stands on it. A
// part that is absent is written as null and not left out, so every block entry has the same added
// keys.
std::string NewPathManager::DumpJson() {
    json blocks = json::array();
    for (const Ref<BlockComponent>& ref : blockComponents) {
        BlockComponent* b = ref.Get();
        if (!b) continue;
        json block = StateOf(*b);
        // Where the block lies comes from its path record, which has no field table.
        const BlockModel& d = b->blockData;
        block["id"] = d.blockId;
        block["cell"] = {d.origin.x, d.origin.y};
        block["direction"] = ToString(d.direction);
        block["pathDirection"] = ToString(d.pathDirection);
        block["progress"] = d.progress;
        block["terrain"] = block["terrainGid"];
        TrapComponent* trap = b->trapComponent.Get();
        // Both are needed: the flag can be set without a trap having been spawned.
        block["trap"] = b->hasTrap && trap ? TrapJson(*trap) : json(nullptr);
        ItemComponent* item = b->itemComponent.Get();
        block["item"] = b->hasItem && item ? ItemJson(*item) : json(nullptr);
        EnemyComponent* enemy = b->enemyComponent.Get();
        block["enemy"] = enemy ? EnemyJson(*enemy) : json(nullptr);
        const MagmaComponent* magma = b->gameObject().GetComponentInChildren<MagmaComponent>(true);
        block["hot"] = magma ? json(magma->isHot) : json(nullptr);
        // Whether the block shows a hazard's shape tell now (none: nothing on it warns).
        json tell = nullptr;
        // Starts as null, and the first tell found turns it into a boolean; from then on one that
        // is shown is enough. Tells that answer false, true, false leave it true.
        for (const HazardTell* h : b->gameObject().GetComponentsInChildren<HazardTell>(true))
            tell = (tell.is_boolean() && tell.get<bool>()) || h->Shown();
        block["tell"] = tell;
        // Looked up by block id. Blocks of the random path have no entry and get null.
        const auto section = sectionOfBlock_.find(d.blockId);
        block["section"] = section != sectionOfBlock_.end() ? json(section->second) : json(nullptr);
        blocks.push_back(std::move(block));
    }
    json out = StateOf(*this);
    out["turns"] = turnBlockHistory;
    out["blocks"] = std::move(blocks);
    return out.dump();
}

}  // namespace tw
