#pragma once
// The small vocabulary one run shares: headings on the grid, requested actions, ways of
// moving, causes of damage, play modes and the screens of the play scene.
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "core/Node.h"

namespace tw {

enum class Direction : std::int32_t { none = 0, up = 1, right = 2, down = 3, left = 4, random = 5 };
enum class PlayerInput : std::int32_t {
    none = 0, left = 1, right = 2, forward = 3, backward = 4, dash = 5, attack = 6, step = 7, jump = 8
};
enum class MoveType : std::int32_t { walk = 0, slip = 1, knockback = 2, jump = 3 };
enum class DamageType : std::int32_t { drop = 0, trap = 1, time = 2, enemy = 3, magma = 4, projectile = 5, fire = 6 };
enum class PlayMode : std::int32_t { campaign = 0, infinity = 1, test = 2 };
enum class PlaySceneState : std::int32_t {
    main = 0, ready = 1, play = 2, pause = 3, gameover = 4, champion = 5, gacha = 6, setting = 7, obtain = 8,
    gift = 9  // the gift panel's ladder, opened from the game-over panel
};
enum class ContinueType : std::int32_t { coin = 0, ads = 1 };
enum class HeartStatus : std::int32_t { empty = 0, half = 1, full = 2 };

// Member names by value, for dumps and data files.
const std::vector<std::string_view>& DirectionNames();
const std::vector<std::string_view>& PlayerInputNames();
const std::vector<std::string_view>& MoveTypeNames();
const std::vector<std::string_view>& DamageTypeNames();
const std::vector<std::string_view>& PlayModeNames();
const std::vector<std::string_view>& PlaySceneStateNames();
const std::vector<std::string_view>& ContinueTypeNames();
const std::vector<std::string_view>& HeartStatusNames();

std::string_view ToString(Direction d);
std::string_view ToString(PlayerInput i);
std::string_view ToString(MoveType m);
std::string_view ToString(DamageType d);
std::string_view ToString(PlayMode m);
std::string_view ToString(PlaySceneState s);
std::string_view ToString(ContinueType c);
std::string_view ToString(HeartStatus h);

// One cell along the heading; none and random move nowhere.
Node DirectionOffset(Direction d);
// The heading's yaw in degrees about the world's vertical axis (up 0, right 90, down 180,
// left 270); none and random give 0.
float DirectionYaw(Direction d);
// The heading as a rotation; none gives the identity.
glm::quat DirectionRotation(Direction d);
// The heading a quarter turn clockwise / counter-clockwise (seen from above).
Direction TurnRight(Direction d);
Direction TurnLeft(Direction d);
Direction Opposite(Direction d);

}  // namespace tw
