#include "path/TrapComponent.h"

#include <cstdlib>

#include "platform/animation/Animator.h"
#include "platform/scene/GameObject.h"

namespace tw {

const std::vector<std::string_view>& TrapTypeNames() {
    static const std::vector<std::string_view> n{"thornfloor", "axemachine",   "blademachine", "jawmachine",
                                                 "punchmachine", "crossbow",   "flamemachine", "pushpad",
                                                 "",           "",             "",             "",
                                                 "",           "",             "",             "label"};
    return n;
}

std::string_view ToString(TrapType t) {
    const auto i = static_cast<std::size_t>(t);
    return i < TrapTypeNames().size() ? TrapTypeNames()[i] : std::string_view{};
}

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

void TrapComponent::SetTrapPosition(Node /*node*/) {
    transform().localPosition = glm::vec3(0.0f);
    transform().localScale = glm::vec3(1.0f);
}

void TrapComponent::SetTrapDirection(Direction dir) {
    if (dir == Direction::none || dir == Direction::random) return;
    transform().SetRotation(DirectionRotation(dir));
}

void TrapComponent::StartTrap() {
    if (Animator* a = animator.Get()) a->SetTrigger("start");
}

int TrapComponent::GetDistanceBetweenNode(Node nodeA, Node nodeB) {
    return std::abs(nodeA.x - nodeB.x) + std::abs(nodeA.y - nodeB.y);
}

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
}

bool TrapComponent::Call(std::string_view operation) {
    if (operation == "StartTrap") StartTrap();
    else return false;
    return true;
}

}  // namespace tw
