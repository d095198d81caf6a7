#pragma once
// A trap standing on a path block. Every kind shares this class; the template's trapType
// picks the behaviour. The generator places it with InitTrapComponent and keys it in the
// trap registry by its origin.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Node.h"
#include "core/PlayManager.h"
#include "core/RunTypes.h"
#include "path/PathTypes.h"
#include "platform/animation/Animator.h"
#include "platform/scene/Component.h"

namespace tw {

enum class TrapType : std::int32_t {
    thornfloor = 0, axemachine = 1, blademachine = 2, jawmachine = 3, punchmachine = 4, crossbow = 5,
    flamemachine = 6, pushpad = 7, label = 15
};
const std::vector<std::string_view>& TrapTypeNames();
std::string_view ToString(TrapType t);

class TrapComponent : public ComponentT<TrapComponent> {
public:
    PlayManagerLink pm;
    TrapGid trapGid = TrapGid::thornfloor;
    TrapType trapType = TrapType::thornfloor;
    Node origin;
    Direction direction = Direction::none;
    int attack = 1;
    Ref<Animator> animator;
    bool isObstacle = false;
    int minimumDistanceInvokeSfx = 15;
    std::string sfxName;
    bool isThornUp = false;
    Direction axeDirection = Direction::none;
    bool isInvoked = false;

    // Puts the trap on its block, facing the block's way, and starts the cycle of the kinds
    // that run one.
    void InitTrapComponent(Node origin, Direction direction);
    // Local zero inside the block's object container, scale one.
    void SetTrapPosition(Node node);
    void SetTrapDirection(Direction direction);
    void StartTrap();

    // Manhattan distance between two cells.
    static int GetDistanceBetweenNode(Node nodeA, Node nodeB);

    void VisitFields(FieldVisitor& v) override;
    bool Call(std::string_view operation) override;
};

}  // namespace tw
