/*
 * Runs the traps of a section: placing them, starting their cycles and striking the champion.
 * InitTrapComponent must come first, since it sets the origin and facing from which the struck
 * cells are worked out. After that, strikes arrive as operation names through Call, which parses
 * the text and picks the attack method. Most attacks compare the champion's cell with cells
 * relative to the origin and then deal damage, play a sound or move the champion. StruckCells
 * answers which cells an operation would hit without carrying it out, so it has to agree with the
 * attack methods.
 */
#include "path/TrapComponent.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "audio/SoundManager.h"
#include "core/ChampionComponent.h"
#include "platform/animation/Animator.h"
#include "platform/app/App.h"
#include "platform/scene/GameObject.h"

namespace tw {

// The position in the list is the TrapType's number, so the empty names hold places 8 to 14 and
// keep "label" at 15. Reordering the list would rename the types.
const std::vector<std::string_view>& TrapTypeNames() {
    static const std::vector<std::string_view> n{"thornfloor", "axemachine",   "blademachine", "jawmachine",
                                                 "punchmachine", "crossbow",   "flamemachine", "pushpad",
                                                 "",           "",             "",             "",
                                                 "",           "",             "",             "label"};
    return n;
}

std::string_view ToString(TrapType t) {
    const auto i = static_cast<std::size_t>(t);
    // A number past the end of the list gives an empty name instead of reading beyond it.
    return i < TrapTypeNames().size() ? TrapTypeNames()[i] : std::string_view{};
}

// Also returns a used trap to its starting state: the animator is reset, isInvoked is cleared and
// the axe points along the facing again.
void TrapComponent::InitTrapComponent(Node node, Direction dir) {
    if (Animator* a = animator.Get()) a->SetTrigger("reset");
    isInvoked = false;
    axeDirection = dir;
    direction = dir;
    origin = node;
    SetTrapPosition(node);
    SetTrapDirection(dir);
    // Only these kinds run a cycle of their own from the start.
    if (trapType == TrapType::thornfloor || trapType == TrapType::punchmachine || trapType == TrapType::crossbow)
        Invoke("StartTrap", 0.0f);
}

// The trap sits at its parent's origin at unit scale, so the parent decides where it stands in the
// world.
void TrapComponent::SetTrapPosition(Node /*node*/) {
    transform().localPosition = glm::vec3(0.0f);
    transform().localScale = glm::vec3(1.0f);
}

void TrapComponent::SetTrapDirection(Direction dir) {
    // Neither value is a heading to turn to, so the rotation stays as it was.
    if (dir == Direction::none || dir == Direction::random) return;
    transform().SetRotation(DirectionRotation(dir));
}

void TrapComponent::StartTrap() {
    if (Animator* a = animator.Get()) a->SetTrigger("start");
}

// Steps along the grid without diagonals: from (0, 0) to (2, -1) is 3.
int TrapComponent::GetDistanceBetweenNode(Node nodeA, Node nodeB) {
    return std::abs(nodeA.x - nodeB.x) + std::abs(nodeA.y - nodeB.y);
}

// --- strikes --------------------------------------------------------------------------

ChampionComponent* TrapComponent::Champion() {
    PlayManager* controller = pm.get();
    return controller ? controller->champion.Get() : nullptr;
}

// The cell k steps along the facing: from origin (3, 4) with step (1, 0), Ahead(2) is (5, 4).
Node TrapComponent::Ahead(int k) const {
    const Node step = DirectionOffset(direction);
    return {origin.x + k * step.x, origin.y + k * step.y};
}

// Goes by the champion's grid cell, not by its position in the scene.
void TrapComponent::HitIfOn(Node cell, DamageType damageType) {
    if (ChampionComponent* champion = Champion(); champion && champion->origin == cell)
        champion->TakeDamage(attack, damageType);
}

// Falls off evenly with distance: with a minimum distance of 4, the volume is 1 at distance 0,
// 0.75 at 1 and 0 at 4, and beyond that there is no sound at all.
std::optional<float> TrapComponent::DistanceSfxVolume(int d) const {
    const int m = minimumDistanceInvokeSfx;
    if (d > m || sfxName.empty()) return std::nullopt;
    // This also keeps the division below from dividing by zero.
    if (m <= 0) return 1.0f;  // only a champion on the trap hears it, at full volume
    return std::clamp(1.0f - static_cast<float>(d) / static_cast<float>(m), 0.0f, 1.0f);
}

void TrapComponent::PlayDistanceSfx(bool halveWhenDead) {
    const ChampionComponent* champion = Champion();
    if (!champion) return;
    const std::optional<float> volume = DistanceSfxVolume(GetDistanceBetweenNode(origin, champion->origin));
    if (!volume) return;
    // With halving, a dead champion at volume 0.75 hears 0.375.
    const float v = halveWhenDead && champion->isDead ? *volume * 0.5f : *volume;
    if (SoundManager* sound = SoundManager::Instance()) sound->Play(sfxName, v, 1.0f);
}

void TrapComponent::SetThornUp(int up) {
    // Only 1 raises the thorns; any other argument lowers them, without damage or sound.
    isThornUp = up == 1;
    if (!isThornUp) return;
    // The hit comes before the sound, so if it has set isDead, the sound already plays at half
    // volume.
    HitIfOn(origin, DamageType::trap);
    PlayDistanceSfx(true);
}

// Makes no test of the cell, unlike SetThornUp: the damage lands wherever the champion stands.
void TrapComponent::ThornfloorAttack() {
    if (ChampionComponent* champion = Champion()) champion->TakeDamage(attack, DamageType::trap);
}

// Shared by the attack and StruckCells, so both name the same cell. Facing down with value 2 gives
// 4, which wraps to 0 and means left; facing left with value 2 gives 5, which wraps to 1.
Direction TrapComponent::AxeSwingDirection(int value) const {
    // The swing position turned by the trap's facing into a world direction number.
    int world = 1;
    switch (direction) {
        case Direction::up: world = value; break;
        case Direction::right: world = value + 1; break;
        case Direction::down: world = value + 2; break;
        case Direction::left: world = value + 3; break;
        // Without a real facing the result is 1, whatever the value.
        default: break;
    }
    // The second modulo keeps negative values in range: -1 becomes 3.
    world = ((world % 4) + 4) % 4;
    return world == 0 ? Direction::left : static_cast<Direction>(world);
}

// Strikes the one neighbouring cell under the axe, not the trap's own. The swing is kept in
// axeDirection, so the trap's facing stays unchanged for the next call.
void TrapComponent::AxemachineAttack(int value) {
    axeDirection = AxeSwingDirection(value);
    HitIfOn(origin + DirectionOffset(axeDirection), DamageType::trap);
    PlayDistanceSfx(false);
}

void TrapComponent::BlademachineAttack() {
    // At most one cell away on both axes: the three by three square round the trap, with its
    // corners and centre, as StruckCells lists it.
    if (ChampionComponent* champion = Champion();
        champion && std::abs(champion->origin.x - origin.x) <= 1 && std::abs(champion->origin.y - origin.y) <= 1)
        champion->TakeDamage(attack, DamageType::trap);
    PlayDistanceSfx(false);
}

// Does not check the champion's cell, so the caller decides when the jaws close. isInvoked stays
// set until InitTrapComponent runs again.
void TrapComponent::JawmachineAttack() {
    isInvoked = true;
    if (ChampionComponent* champion = Champion()) {
        // Set before the damage, so it already holds while TakeDamage runs.
        champion->isBitten = true;
        champion->TakeDamage(attack, DamageType::trap);
    }
    if (Animator* a = animator.Get()) a->SetTrigger("invoke");
    // Asked for even without a name, so a template that forgot its sound shows in the log.
    if (SoundManager* sound = SoundManager::Instance()) sound->Play(sfxName);
}

// Hits only the cell directly in front and pushes the champion one further: with origin (3, 4) and
// step (1, 0), from (4, 4) to (5, 4).
void TrapComponent::PunchmachineAttack() {
    ChampionComponent* champion = Champion();
    if (!champion || champion->origin != Ahead(1)) return;
    champion->TakeDamage(attack, DamageType::trap);
    champion->MoveChampion(Ahead(1), Ahead(2), MoveType::knockback, false);
}

void TrapComponent::CrossbowAttack() {
    const ProjectileComponent* prefab = arrowPrefab.Get();
    if (!prefab) return;
    // Without a fire point the arrow starts from the trap itself.
    const Transform& from = fireTransform ? fireTransform->transform : transform();
    const glm::vec3 position = from.position();
    const glm::quat rotation = from.rotation();
    ProjectileComponent* arrow = tw::Instantiate(*prefab);
    if (!arrow) return;
    // Placed and turned before it is initialised, so InitProjectileComponent already finds the
    // arrow at its starting point.
    arrow->transform().SetPosition(position);
    arrow->transform().SetRotation(rotation);
    arrow->InitProjectileComponent(attack, arrowSpeed);
}

// Reaches the two cells in front, and its damage type is fire where the other strikes here use
// trap.
void TrapComponent::FlamemachineAttack() {
    ChampionComponent* champion = Champion();
    if (champion && (champion->origin == Ahead(1) || champion->origin == Ahead(2)))
        champion->TakeDamage(attack, DamageType::fire);
}

// Call has no entry for this one, as it needs the champion and its cell. The push starts from
// currentNode and goes one cell along the pad's facing.
void TrapComponent::PushpadAction(ChampionComponent& champion, Node currentNode, Node /*beforeNode*/) {
    if (Animator* a = animator.Get()) a->SetTrigger("invoke");
    champion.MoveChampion(currentNode, currentNode + DirectionOffset(direction), MoveType::walk, false);
}

// The origin is not among the fields; it comes from InitTrapComponent.
void TrapComponent::VisitFields(FieldVisitor& v) {
    v.Enum("trapGid", trapGid, TrapGidNames());
    v.Enum("trapType", trapType, TrapTypeNames());
    v.Enum("direction", direction, DirectionNames());
    v.Field("attack", attack);
    v.Field("animator", animator);
    v.Field("isObstacle", isObstacle);
    v.Field("minimumDistanceInvokeSfx", minimumDistanceInvokeSfx);
    v.Field("sfxName", sfxName);
    v.Field("isThornUp", isThornUp);
    v.Enum("axeDirection", axeDirection, DirectionNames());
    v.Field("isInvoked", isInvoked);
    v.Field("fireTransform", fireTransform);
    v.Field("arrowPrefab", arrowPrefab);
    v.Field("arrowSpeed", arrowSpeed);
}

namespace {

// "AxemachineAttack(2)" -> name "AxemachineAttack", argument 2. A plain name has argument 0;
// a malformed argument leaves the name empty, so nothing matches.
struct Operation {
    std::string_view name;
    int argument = 0;
};

Operation ParseOperation(std::string_view text) {
    const std::size_t open = text.find('(');
    if (open == std::string_view::npos) return {text, 0};
    if (text.back() != ')') return {};
    // For "AxemachineAttack(2)" the bracket is at 16 and the length is 19, which leaves one
    // character, "2".
    const std::string_view digits = text.substr(open + 1, text.size() - open - 2);
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole text between the brackets must be one number in int's range, so "()", "(2x)" and
    // an overflowing number are all refused.
    if (error != std::errc() || end != digits.data() + digits.size()) return {};
    return {text.substr(0, open), value};
}

}  // namespace

// Must be kept in step with the attack methods: a change to the cells they hit needs the same
// change here. Operations without a fixed cell test, such as CrossbowAttack, give an empty list.
std::vector<Node> TrapComponent::StruckCells(std::string_view operation) const {
    const Operation op = ParseOperation(operation);
    if (op.name == "SetThornUp") return op.argument == 1 ? std::vector<Node>{origin} : std::vector<Node>{};
    if (op.name == "AxemachineAttack") return {origin + DirectionOffset(AxeSwingDirection(op.argument))};
    if (op.name == "BlademachineAttack") {
        std::vector<Node> square;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) square.emplace_back(origin.x + dx, origin.y + dy);
        return square;
    }
    if (op.name == "PunchmachineAttack") return {Ahead(1)};
    if (op.name == "FlamemachineAttack") return {Ahead(1), Ahead(2)};
    return {};
}

// False means the name is unknown or its argument malformed, and nothing was run. An argument
// given to an operation that takes none is ignored, so "StartTrap(3)" still starts the trap.
bool TrapComponent::Call(std::string_view operation) {
    const Operation op = ParseOperation(operation);
    if (op.name == "StartTrap") StartTrap();
    else if (op.name == "SetThornUp") SetThornUp(op.argument);
    else if (op.name == "ThornfloorAttack") ThornfloorAttack();
    else if (op.name == "AxemachineAttack") AxemachineAttack(op.argument);
    else if (op.name == "BlademachineAttack") BlademachineAttack();
    else if (op.name == "JawmachineAttack") JawmachineAttack();
    else if (op.name == "PunchmachineAttack") PunchmachineAttack();
    else if (op.name == "CrossbowAttack") CrossbowAttack();
    else if (op.name == "FlamemachineAttack") FlamemachineAttack();
    else return false;
    return true;
}

}  // namespace tw
