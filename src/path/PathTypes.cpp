/*
 * Turns the path's enum values into their names. Each enum has one table, built on the first call
 * of its accessor and kept for the rest of the program, and ToString reads that table through a
 * range-checked lookup. The names are views of string literals, so handing them out copies no
 * text.
 */
#include "path/PathTypes.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace tw {

namespace {

// A name table indexed by value, with empty names in the gaps between members.
std::vector<std::string_view> Table(std::initializer_list<std::pair<int, std::string_view>> members) {
    // The table reaches up to the highest value: terrain ends at 16, so it gets 17 entries, of
    // which 0 and 9 to 15 stay empty. Values must not be negative, as they are used as indexes.
    int size = 0;
    for (const auto& m : members) size = std::max(size, m.first + 1);
    std::vector<std::string_view> names(static_cast<std::size_t>(size));
    for (const auto& [value, name] : members) names[static_cast<std::size_t>(value)] = name;
    return names;
}

template <class E>
std::string_view NameOf(E value, const std::vector<std::string_view>& names) {
    // Widening to a signed 64-bit number lets a negative value fail the first test instead of
    // turning into a huge index. A gap such as 24 among the items passes the range test and yields
    // the empty name stored there.
    const auto i = static_cast<std::int64_t>(value);
    return i >= 0 && i < static_cast<std::int64_t>(names.size()) ? names[static_cast<std::size_t>(i)]
                                                                 : std::string_view{};
}

}  // namespace

const std::vector<std::string_view>& TerrainGidNames() {
    static const auto n = Table({{1, "empty"}, {2, "basic_grass"}, {3, "dirt"}, {4, "water"}, {5, "ice"},
                                 {6, "cracked"}, {7, "magma"}, {8, "turn"}, {16, "finish"}});
    return n;
}
const std::vector<std::string_view>& ItemGidNames() {
    static const auto n = Table({{17, "coin_yellow"}, {18, "food"}, {19, "potion_sp"}, {20, "heart"},
                                 {21, "coin_blue"}, {22, "weapon"}, {23, "shield"}, {25, "coin_red"}, {29, "gem"}});
    return n;
}
const std::vector<std::string_view>& TrapGidNames() {
    static const auto n = Table({{33, "thornfloor"}, {34, "axemachine"}, {35, "blademachine"}, {36, "jawmachine"},
                                 {37, "punchmachine"}, {38, "crossbow"}, {39, "flamemachine"}, {40, "pushpad"},
                                 {48, "label"}});
    return n;
}
const std::vector<std::string_view>& EnemyGidNames() {
    static const auto n = Table({{49, "slime"}});
    return n;
}
const std::vector<std::string_view>& BlockCategoryNames() {
    // These names are placed by position, so their order must follow the enum's values, 0 for
    // straight up to 6 for turn.
    static const std::vector<std::string_view> n{"straight",     "corner",        "shortcut_start", "shortcut_end",
                                                 "corner_edge", "straight_edge", "turn"};
    return n;
}
const std::vector<std::string_view>& PathDirectionNames() {
    static const std::vector<std::string_view> n{"straight", "turnright", "turnleft"};
    return n;
}

std::string_view ToString(TerrainGid g) { return NameOf(g, TerrainGidNames()); }
std::string_view ToString(ItemGid g) { return NameOf(g, ItemGidNames()); }
std::string_view ToString(TrapGid g) { return NameOf(g, TrapGidNames()); }
std::string_view ToString(EnemyGid g) { return NameOf(g, EnemyGidNames()); }
std::string_view ToString(BlockCategory c) { return NameOf(c, BlockCategoryNames()); }
std::string_view ToString(PathDirection d) { return NameOf(d, PathDirectionNames()); }

}  // namespace tw
