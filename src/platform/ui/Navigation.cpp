#include "platform/ui/Navigation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

namespace tw {

namespace {

glm::vec2 Centre(const UiRect& r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }

glm::vec2 Heading(MoveDirection d) {
    switch (d) {
        case MoveDirection::up: return {0.0f, 1.0f};  // the screen's origin is its bottom left
        case MoveDirection::down: return {0.0f, -1.0f};
        case MoveDirection::left: return {-1.0f, 0.0f};
        case MoveDirection::right: return {1.0f, 0.0f};
    }
    return {0.0f, 0.0f};
}

bool Vertical(MoveDirection d) { return d == MoveDirection::up || d == MoveDirection::down; }

// The gap between the two rectangles across the direction of travel; 0 when they overlap there.
float SideGap(const UiRect& a, const UiRect& b, bool vertical) {
    const float a0 = vertical ? a.x : a.y, a1 = a0 + (vertical ? a.width : a.height);
    const float b0 = vertical ? b.x : b.y, b1 = b0 + (vertical ? b.width : b.height);
    return std::max({0.0f, b0 - a1, a0 - b1});
}

// Buttons of one row rarely line up to the pixel: a neighbour counts as ahead only when its
// centre is further along than a quarter of the smaller of the two.
float AheadThreshold(const UiRect& a, const UiRect& b, bool vertical) {
    return 0.25f * std::min(vertical ? a.height : a.width, vertical ? b.height : b.width);
}

// Straight lines are kept: a widget off to the side costs twice its gap.
constexpr float kSideWeight = 2.0f;

}  // namespace

std::optional<std::size_t> NextInDirection(const std::vector<UiRect>& widgets, std::size_t from,
                                           MoveDirection direction) {
    if (from >= widgets.size()) return std::nullopt;
    const UiRect& start = widgets[from];
    const glm::vec2 heading = Heading(direction);
    const bool vertical = Vertical(direction);
    std::optional<std::size_t> ahead, behind;
    float bestAhead = std::numeric_limits<float>::max(), bestBehind = bestAhead;
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        if (i == from) continue;
        const glm::vec2 offset = Centre(widgets[i]) - Centre(start);
        const float along = glm::dot(offset, heading);
        const float side = std::abs(vertical ? offset.x : offset.y);
        const float gap = SideGap(start, widgets[i], vertical);
        const float threshold = AheadThreshold(start, widgets[i], vertical);
        // The centres' sideways offset only breaks ties between equally placed neighbours.
        // Within the quarter turn either side of the heading: a widget far off to the side
        // is not ahead, however little it lies that way.
        if (std::abs(along) <= gap) continue;
        if (along > threshold) {
            const float score = along + kSideWeight * gap + 0.01f * side;
            if (score < bestAhead) bestAhead = score, ahead = i;
        } else if (along < -threshold) {
            const float score = along + kSideWeight * gap + 0.01f * side;  // the farthest back wins
            if (score < bestBehind) bestBehind = score, behind = i;
        }
    }
    return ahead ? ahead : behind;
}

std::optional<std::size_t> FirstFocus(const std::vector<UiRect>& widgets) {
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        if (!best) {
            best = i;
            continue;
        }
        const UiRect& a = widgets[i];
        const UiRect& b = widgets[*best];
        const float areaA = a.width * a.height, areaB = b.width * b.height;
        const bool larger = areaA > areaB + 0.5f;
        const bool equal = std::abs(areaA - areaB) <= 0.5f;
        const bool higher = a.y + a.height > b.y + b.height + 0.5f;
        const bool sameTop = std::abs(a.y + a.height - (b.y + b.height)) <= 0.5f;
        if (larger || (equal && (higher || (sameTop && a.x < b.x)))) best = i;
    }
    return best;
}

}  // namespace tw
