#pragma once
// The path's vocabulary: tile ids of terrain, items, traps and enemies (each kind in its own
// block of sixteen, the numbering the map-section tile sets share), block shapes and which
// way the path bends on a block.
#include <cstdint>
#include <string_view>
#include <vector>

namespace tw {

enum class TerrainGid : std::int32_t {
    empty = 1, basic_grass = 2, dirt = 3, water = 4, ice = 5, cracked = 6, magma = 7, turn = 8, finish = 16
};
enum class ItemGid : std::int32_t {
    coin_yellow = 17, food = 18, potion_sp = 19, heart = 20, coin_blue = 21, weapon = 22, shield = 23,
    coin_red = 25, gem = 29
};
enum class TrapGid : std::int32_t {
    thornfloor = 33, axemachine = 34, blademachine = 35, jawmachine = 36, punchmachine = 37, crossbow = 38,
    flamemachine = 39, pushpad = 40, label = 48
};
enum class EnemyGid : std::int32_t { slime = 49 };
enum class BlockCategory : std::int32_t {
    straight = 0, corner = 1, shortcut_start = 2, shortcut_end = 3, corner_edge = 4, straight_edge = 5, turn = 6
};
enum class PathDirection : std::int32_t { straight = 0, turnright = 1, turnleft = 2 };

// Member names indexed by value (gaps are empty), for dumps, data files and log lines.
const std::vector<std::string_view>& TerrainGidNames();
const std::vector<std::string_view>& ItemGidNames();
const std::vector<std::string_view>& TrapGidNames();
const std::vector<std::string_view>& EnemyGidNames();
const std::vector<std::string_view>& BlockCategoryNames();
const std::vector<std::string_view>& PathDirectionNames();

// The member name, or "" for a value that is not a member.
std::string_view ToString(TerrainGid g);
std::string_view ToString(ItemGid g);
std::string_view ToString(TrapGid g);
std::string_view ToString(EnemyGid g);
std::string_view ToString(BlockCategory c);
std::string_view ToString(PathDirection d);

}  // namespace tw
