#pragma once
// One block of the path. It places and turns itself from its record, shows the straight or
// turning variant of its pieces, takes the bright or dark material of the checkerboard, and
// once stood on runs the collapse: it shivers after a delay, falls after a second one (taking
// a champion still on it along) and, when the fall animation reports its end, leaves the
// registries and goes back to the object pool with its trap and item.
#include <string>
#include <vector>

#include "core/PlayManager.h"
#include "path/BlockModel.h"
#include "path/EnemyComponent.h"
#include "path/ItemComponent.h"
#include "path/PathTypes.h"
#include "path/TrapComponent.h"
#include "platform/animation/Animator.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/sequence/Sequence.h"

namespace tw {

class BlockComponent : public ComponentT<BlockComponent> {
public:
    PlayManagerLink pm;
    BlockModel blockData;
    TerrainGid terrainGid = TerrainGid::dirt;
    Ref<GameObject> body;                     // turned to the block's direction
    std::vector<Ref<MeshRenderer>> renderers;  // the parts the checkerboard colours
    std::string brightMaterial;               // material names of the checkerboard
    std::string darkMaterial;
    Ref<Animator> animator;
    Ref<GameObject> objectContainer;          // parent of the block's trap and item
    bool isCollapsing = false;
    bool isCollapsed = false;
    // The game time (scaled seconds) at which a collapsing block falls; below 0 while no
    // fall is pending. What stands ahead can be read off the path.
    double fallTime = -1.0;
    bool isGrid = false;
    Ref<GameObject> blockBottom_straight;
    Ref<GameObject> blockTop_straight;
    Ref<GameObject> blockBottom_turnright;
    Ref<GameObject> blockTop_turnright;
    Ref<GameObject> blockBottom_turnleft;
    Ref<GameObject> blockTop_turnleft;
    bool hasTrap = false;
    Ref<TrapComponent> trapComponent;
    bool hasItem = false;
    Ref<ItemComponent> itemComponent;
    // An enemy a hand-made section put on the block; it goes when the block falls.
    Ref<EnemyComponent> enemyComponent;
    bool hasStepEffect = false;
    std::string stepSfxName;
    Ref<GameObject> effect_step;              // particle-effect template
    Ref<GameObject> effectTransform;          // where the step effect appears

    void InitBlockComponent(const BlockModel& blockData, bool startAnimation);
    // The block object at world (x, 0, y); its pieces are laid out so the cell's centre is
    // at (x + 0.5, 0, y + 0.5).
    void SetBlockPosition(Node node);
    void SetBlockDirection(Direction direction);

    // Shivers after `delay`, falls after delay + shiveringDuration. A forced call restarts
    // both clocks from now.
    void StartCollapse(float delay, float shiveringDuration, bool force);
    void StopCollapse();
    // The end of the fall animation: out of the registries and back to the pool.
    void OnCollapseFinished();
    void MakeStepEffect();

    // Whether the block's renderers wear the dark material at this cell (an odd x + y, on
    // a grid template).
    static bool IsDarkCell(bool isGrid, Node origin);

    void VisitFields(FieldVisitor& v) override;
    bool Call(std::string_view operation) override;

protected:
    Sequence StartCollapseHelper(float delay);
    Sequence Collapse(float delay);

private:
    void ShowPieces(PathDirection pathDirection);
    void ApplyMaterial(const std::string& name);

    // A copied block (a new instance of a template) has no pending sequences of its own.
    struct OwnHandle {
        SequenceHandle handle;
        OwnHandle() = default;
        OwnHandle(const OwnHandle&) {}
        OwnHandle& operator=(const OwnHandle&) { return *this; }
    };
    OwnHandle shiverSequence_;
    OwnHandle fallSequence_;
};

}  // namespace tw
