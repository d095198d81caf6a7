#pragma once
// A cell of the run's grid. Every object of a run stands on one: cell (x, y) has its centre
// at world (x + 0.5, 0, y + 0.5); grid x is the world's x axis, grid y its depth (z) axis.
#include <cstdint>
#include <functional>
#include <string>

#include <glm/vec3.hpp>

namespace tw {

struct Node {
    std::int32_t x = 0;
    std::int32_t y = 0;

    constexpr Node() = default;
    constexpr Node(std::int32_t _x, std::int32_t _y) : x(_x), y(_y) {}

    friend constexpr bool operator==(const Node&, const Node&) = default;
    friend constexpr Node operator+(Node a, Node b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Node operator-(Node a, Node b) { return {a.x - b.x, a.y - b.y}; }
    constexpr Node& operator+=(Node b) { return *this = *this + b; }
    constexpr Node& operator-=(Node b) { return *this = *this - b; }

    // "(3,-1)": no blanks.
    std::string ToString() const;
    // The world position of the cell's centre, standing on the ground.
    glm::vec3 WorldCenter() const { return {static_cast<float>(x) + 0.5f, 0.0f, static_cast<float>(y) + 0.5f}; }
};

}  // namespace tw

template <>
struct std::hash<tw::Node> {
    std::size_t operator()(const tw::Node& n) const noexcept {
        return std::hash<std::uint64_t>()((static_cast<std::uint64_t>(static_cast<std::uint32_t>(n.x)) << 32) |
                                          static_cast<std::uint32_t>(n.y));
    }
};
