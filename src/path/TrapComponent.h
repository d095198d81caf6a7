#pragma once
// A trap standing on a path block. Every kind shares this class; the template's trapType
// picks the behaviour. The generator places it with InitTrapComponent and keys it in the
// trap registry by its origin.
//
// Floor traps answer the champion's landing (thorn floor while its thorns are up, jaw
// machine once per placement, push pad). Machines strike on their own: their looping
// animations call the attack operations at the moment of each strike, with an argument in
// the event's name where one is needed ("SetThornUp(1)", "AxemachineAttack(2)"). A strike
// tests the champion's cell at that moment only; a champion passing between strikes is safe.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Node.h"
#include "core/PlayManager.h"
#include "core/RunTypes.h"
#include "path/PathTypes.h"
#include "path/ProjectileComponent.h"
#include "platform/animation/Animator.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace tw {

enum class TrapType : std::int32_t {
    thornfloor = 0, axemachine = 1, blademachine = 2, jawmachine = 3, punchmachine = 4, crossbow = 5,
    flamemachine = 6, pushpad = 7, label = 15
};
const std::vector<std::string_view>& TrapTypeNames();
std::string_view ToString(TrapType t);

class ChampionComponent;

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
    Ref<GameObject> fireTransform;             // crossbow: where arrows appear, facing their way
    Ref<ProjectileComponent> arrowPrefab;      // crossbow: the arrow template
    float arrowSpeed = 5.0f;                   // crossbow: world units per second

    // Puts the trap on its block, facing the block's way, and starts the cycle of the kinds
    // that run one.
    void InitTrapComponent(Node origin, Direction direction);
    // Local zero inside the block's object container, scale one.
    void SetTrapPosition(Node node);
    void SetTrapDirection(Direction direction);
    void StartTrap();

    // --- strikes and reactions ---
    // Thorn floor: 1 raises the thorns (striking the champion on the cell), anything else
    // lowers them.
    void SetThornUp(int isThornUp);
    void ThornfloorAttack();
    // Axe machine: the swing position in the trap's own frame, 1 front, 2 right, 3 back,
    // 0 left; it strikes the one cell there.
    void AxemachineAttack(int value);
    // Blade machine: the 3 x 3 square around the trap, one hit however many cells match.
    void BlademachineAttack();
    // Jaw machine: bites the champion standing on it, holding it for one action.
    void JawmachineAttack();
    // Punch machine: hits the cell ahead and knocks the champion one cell further.
    void PunchmachineAttack();
    // Crossbow: one arrow from fireTransform.
    void CrossbowAttack();
    // Flame machine: burns the two cells ahead.
    void FlamemachineAttack();
    // Push pad: walks the champion landing on it one cell on in the pad's direction.
    void PushpadAction(ChampionComponent& champion, Node currentNode, Node beforeNode);

    // The cells a strike operation of this trap's animation hits when it fires (the plate for
    // raised thorns, the swing's cell, the blade's square, the punch's and flame's cells
    // ahead); empty for operations that strike nothing by themselves. The attacks above
    // hit exactly these, so whoever must keep clear of a machine can read them.
    std::vector<Node> StruckCells(std::string_view operation) const;
    // The world heading of an axe swing position (1 front, 2 right, 3 back, 0 left).
    Direction AxeSwingDirection(int value) const;

    // Manhattan distance between two cells.
    static int GetDistanceBetweenNode(Node nodeA, Node nodeB);
    // The distance sound's volume for a champion d cells away, or none when out of earshot
    // (beyond minimumDistanceInvokeSfx) or without a sound name.
    std::optional<float> DistanceSfxVolume(int d) const;

    void VisitFields(FieldVisitor& v) override;
    bool Call(std::string_view operation) override;

private:
    ChampionComponent* Champion();
    // The cell k steps ahead in the trap's direction (the origin for none and random).
    Node Ahead(int k) const;
    void HitIfOn(Node cell, DamageType damageType);
    // Plays sfxName, softer with the champion's distance; halved for a dead champion when asked.
    void PlayDistanceSfx(bool halveWhenDead);
};

}  // namespace tw
