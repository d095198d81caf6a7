/*
 * Turns the animation's event names into a hot or cold state and applies the burn. Call maps the
 * text to SetHotFlag, which stores the state and, on heating, reaches the champion through the
 * play manager and compares its cell with the block's. Damage falls only at the moment of heating;
 * standing on a block that is already hot costs nothing here.
 */
#include "path/MagmaComponent.h"

#include <charconv>
#include <cstdlib>

#include "core/ChampionComponent.h"
#include "path/BlockComponent.h"
#include "path/PathLinks.h"
#include "platform/scene/Math.h"

namespace tw {

namespace {

// "SetHotFlag(1)" -> 1; none for any other text.
std::optional<int> HotFlagArgument(std::string_view operation) {
    constexpr std::string_view prefix = "SetHotFlag(";
    // The size test wants at least one character between the parentheses, so "SetHotFlag()" is
    // refused.
    if (operation.size() <= prefix.size() + 1 || operation.substr(0, prefix.size()) != prefix ||
        operation.back() != ')')
        return std::nullopt;
    const std::string_view digits = operation.substr(prefix.size(), operation.size() - prefix.size() - 1);
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Left-over text, as in "SetHotFlag(1x)", or a number too large for int refuses the whole
    // operation.
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

}  // namespace

int MagmaComponent::GetDistanceBetweenNode(Node nodeA, Node nodeB) {
    return std::abs(nodeA.x - nodeB.x) + std::abs(nodeA.y - nodeB.y);
}

float MagmaComponent::SizzleVolume(int distance, bool championDead) {
    // Fades by a fifteenth per cell: 3 cells away gives 0.8, or 0.4 for a dead champion, and 15
    // cells or more give 0.
    const float v = Clamp01(1.0f - static_cast<float>(distance) / 15.0f);
    return championDead ? v * 0.5f : v;
}

void MagmaComponent::SetHotFlag(int hot) {
    isHot = hot == 1;
    if (!isHot) return;
    PlayManager* controller = pm.get();
    ChampionComponent* champion = controller ? controller->champion.Get() : nullptr;
    const BlockComponent* block = blockComponent.Get();
    if (!champion || !block) return;
    const Node cell = block->blockData.origin;
    if (champion->origin == cell) champion->TakeDamage(attack, DamageType::magma);
    // Every hot phase asks for the sizzle, even when it is too far away to be heard.
    const int d = GetDistanceBetweenNode(cell, champion->origin);
    path_links::PlaySound("sizzling", SizzleVolume(d, champion->isDead), 1.0f);
}

void MagmaComponent::OnEnable() { isHot = false; }

void MagmaComponent::VisitFields(FieldVisitor& v) {
    v.Field("blockComponent", blockComponent);
    v.Field("isHot", isHot);
    v.Field("attack", attack);
}

bool MagmaComponent::Call(std::string_view operation) {
    if (operation == "OnHot") SetHotFlag(1);
    else if (operation == "OnCold") SetHotFlag(0);
    else if (const auto value = HotFlagArgument(operation)) SetHotFlag(*value);
    else return false;
    return true;
}

}  // namespace tw
