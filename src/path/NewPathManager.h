#pragma once
// The path of the play scene. It generates the path one block per request (fifteen straight
// blocks heading right to begin with, then random turns, never three in a row to one side,
// with holes, water, ice, magma, traps and, in ticket runs, items) and keeps the registries
// of everything alive on it: blocks, traps and items, each as a list in creation order and
// as a map from cell to object.
//
// Every draw comes from the process-wide random source (or, for the daily run, from a stream
// of the path's own seeded from the date, so nothing else the game draws moves it), in this
// order per block from id 15 on: the turn draw; then either the side of the turn or the terrain draw, followed for a
// dirt block by the trap-or-item draw; then the trap-kind or item-kind draw when it got one.
//
// In the campaign and test modes the path is first laid from hand-made sections (see
// assets/maps/README.md): their blocks are built one per request exactly like generated
// ones, and the random path takes over after them (the campaign ends with its finish).
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Node.h"
#include "core/PlayManager.h"
#include "core/RunTypes.h"
#include "path/BlockComponent.h"
#include "path/BlockModel.h"
#include "path/ItemComponent.h"
#include "path/LaidBlock.h"
#include "path/TrapComponent.h"
#include "platform/scene/Component.h"
#include "platform/random/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/sequence/Sequence.h"

namespace tw {

class PrefabManager;

// Components by cell: a column per x, a cell per y. The nodes of emptied cells and columns
// are kept for the next ones, so a path that moves on all run lays and clears its registries
// without heap calls.
template <class T>
struct CellMap {
    using Column = std::map<std::int32_t, Ref<T>>;
    using Columns = std::map<std::int32_t, Column>;
    Columns columns;
    std::vector<typename Column::node_type> spareCells;
    std::vector<typename Columns::node_type> spareColumns;
    CellMap() = default;
    // A copy takes the cells; the spare nodes are this map's own.
    CellMap(const CellMap& other) : columns(other.columns) {}
    CellMap& operator=(const CellMap& other) {
        columns = other.columns;
        return *this;
    }
    void clear() { columns.clear(); }
};

class NewPathManager final : public ComponentT<NewPathManager> {
public:
    // Percentages of the generator; fixed for the whole game.
    static constexpr int emptyBlockRatio = 7;
    static constexpr int iceBlockRatio = 7;
    static constexpr int waterBlockRatio = 7;
    static constexpr int magmaBlockRatio = 7;
    static constexpr int trapRatio = 10;
    static constexpr int thornTrapRatio = 50;
    static constexpr int jawTrapRatio = 50;
    static constexpr int itemRatio = 10;
    static constexpr int yellowCoinRatio = 90;
    static constexpr int blueCoinRatio = 0;
    static constexpr int redCoinRatio = 0;
    static constexpr int heartRatio = 5;
    static constexpr int gemRatio = 5;
    // Blocks 0 to leadInBlocks - 1 of a run are plain straight dirt heading right.
    static constexpr int leadInBlocks = 15;

    PlayManagerLink pm;
    std::int32_t lastBlockIndex = 0;       // id the next block gets
    std::int32_t lastTurnBlockIndex = -1;  // one more than the id of the last turn block
    std::vector<std::int32_t> turnBlockHistory;  // 0 turned left, 1 turned right; oldest first
    std::vector<Ref<BlockComponent>> blockComponents;
    CellMap<BlockComponent> blockComponentDictionary;
    Ref<GameObject> pathContainer;
    std::vector<Ref<TrapComponent>> trapComponents;
    CellMap<TrapComponent> trapComponentDictionary;
    std::vector<Ref<ItemComponent>> itemComponents;
    CellMap<ItemComponent> itemComponentDictionary;
    // Blocks of hand-made sections the path has still to build, in walking order.
    std::deque<LaidBlock> laidBlocks;
    // Nothing follows the laid blocks (the campaign's finish ends the path).
    bool laidOnly = false;

    // A fresh path for a run: counters and history reset, registries cleared, the old
    // blocks destroyed, fifteen blocks requested.
    void InitPath();
    void ClearPath();
    // Requests one more block at the end of the path after `delay` seconds of game time.
    void AddBlock(float delay, bool startAnimation);
    // Freezes every standing block (the champion died).
    void StopCollapse();

    // From the next InitPath on, the path draws from a stream of its own started from `seed`
    // at every InitPath (a continued daily run walks the same path again); UseSharedStream
    // goes back to the process-wide source.
    void UseOwnStream(std::uint64_t seed) { ownSeed_ = seed; }
    void UseSharedStream() { ownSeed_.reset(); }

    // The most blocks a run keeps standing at once when the champion lands on a block every
    // `stepSeconds`: the lead-in ahead of it and, behind it, those still waiting to fall or
    // falling (`fallSeconds` from landing to gone).
    static int StandingBlocks(float stepSeconds, float fallSeconds);
    // How many of `standing` blocks may carry something the generator puts on `percent` of
    // its draws: the share, and room for a long run's worst luck (four standard deviations of
    // the count; luck past that only grows the pool).
    static int ShareOf(int standing, int percent);
    // Fills the pools of the theme's block templates, their step effects and the random path's
    // traps to what a run walked at `stepSeconds` a block keeps standing, so that laying the
    // path spawns without instantiating. Dirt takes every standing block (the lead-in, turns
    // and refused draws); other terrains their share; turn and finish blocks, laid by sections
    // only, get pools when first spawned.
    static void FillPathPools(const PrefabManager& prefabs, float stepSeconds);

    // The newest block, or null.
    BlockComponent* lastBlock() const;

    void AddBlockComponent(BlockComponent* blockComponent);
    BlockComponent* GetBlockComponent(Node blockOrigin) const;
    bool RemoveBlockComponent(BlockComponent* blockComponent);
    void AddTrapComponent(TrapComponent* trapComponent);
    TrapComponent* GetTrapComponent(Node trapOrigin) const;
    bool RemoveTrapComponent(TrapComponent* trapComponent);
    void AddItemComponent(ItemComponent* itemComponent);
    ItemComponent* GetItemComponent(Node itemOrigin) const;
    bool RemoveItemComponent(ItemComponent* itemComponent);

    // The heading of a turn block: a quarter turn left or right of the base, by one draw,
    // never the same side three times running. Records the side in the history.
    Direction GetRandomDirection(Direction baseDirection);

    // The path as the scenario runner dumps it (JSON text).
    std::string DumpJson();

    // Makes a container when the scene gave none, and offers the path to the state dump.
    void Awake() override;
    void VisitFields(FieldVisitor& v) override;

private:
    // One draw of the generator, from the path's own stream when it has one.
    int Draw(int min, int maxExclusive);
    Sequence AddBlockHelper(float delay, bool startAnimation);
    void BuildBlock(bool startAnimation);
    // Lays the run's sections for the play mode: the campaign, or the test mode's section.
    void LaySections();
    void BuildLaidBlock(bool startAnimation);
    void PlaceLaidObject(BlockComponent& block, const LaidBlock& laid);
    // Puts a trap's rhythm `delay` seconds behind an undelayed one.
    void DelayTrap(TrapComponent& trap, float delay);
    Sequence ShiftTrapCycle(Ref<TrapComponent> trap, float delay);

    // Blocks before this id are the straight lead-in (none after laid sections).
    std::int32_t leadInEnd_ = leadInBlocks;
    // The section each laid block came from, by block id, for the dump.
    std::map<std::int32_t, std::string> sectionOfBlock_;
    std::optional<std::uint64_t> ownSeed_;
    Rng ownStream_{0};
};

}  // namespace tw
