/*
 * Turns the run's enums into names and does the heading arithmetic of the grid. Each name table is
 * indexed by its enum's numeric value, and the ToString overloads share one bounds-checked lookup.
 * The heading functions have to agree with one another: a right turn adds 90 degrees to the yaw,
 * wrapping from 270 to 0. The values that name no heading, none and random, pass through turns
 * unchanged and give a zero offset and yaw.
 */
#include "core/RunTypes.h"

#include "platform/scene/Math.h"

namespace tw {

namespace {
// The unsigned cast turns a negative value into a huge index, so one comparison rejects both ends:
// a PlayerInput of 9 or -1 gives an empty view, while dash, 5, gives names[5].
template <class E>
std::string_view NameOf(E value, const std::vector<std::string_view>& names) {
    const auto i = static_cast<std::size_t>(value);
    return i < names.size() ? names[i] : std::string_view{};
}
}  // namespace

// In these tables an entry's position is the enum's number, so reordering either side mislabels
// values without a compile error. The vectors are function statics, built on first call, so the
// returned reference stays good afterwards.
const std::vector<std::string_view>& DirectionNames() {
    static const std::vector<std::string_view> n{"none", "up", "right", "down", "left", "random"};
    return n;
}
const std::vector<std::string_view>& PlayerInputNames() {
    static const std::vector<std::string_view> n{"none", "left", "right", "forward", "backward",
                                                 "dash", "attack", "step", "jump"};
    return n;
}
const std::vector<std::string_view>& MoveTypeNames() {
    static const std::vector<std::string_view> n{"walk", "slip", "knockback", "jump"};
    return n;
}
const std::vector<std::string_view>& DamageTypeNames() {
    static const std::vector<std::string_view> n{"drop", "trap", "time", "enemy", "magma", "projectile", "fire"};
    return n;
}
const std::vector<std::string_view>& PlayModeNames() {
    static const std::vector<std::string_view> n{"campaign", "infinity", "test"};
    return n;
}
const std::vector<std::string_view>& PlaySceneStateNames() {
    static const std::vector<std::string_view> n{"main",     "ready", "play",    "pause", "gameover",
                                                 "champion", "gacha", "setting", "obtain",   "gift"};
    return n;
}
const std::vector<std::string_view>& ContinueTypeNames() {
    static const std::vector<std::string_view> n{"coin", "ads"};
    return n;
}
const std::vector<std::string_view>& HeartStatusNames() {
    static const std::vector<std::string_view> n{"empty", "half", "full"};
    return n;
}

std::string_view ToString(Direction d) { return NameOf(d, DirectionNames()); }
std::string_view ToString(PlayerInput i) { return NameOf(i, PlayerInputNames()); }
std::string_view ToString(MoveType m) { return NameOf(m, MoveTypeNames()); }
std::string_view ToString(DamageType d) { return NameOf(d, DamageTypeNames()); }
std::string_view ToString(PlayMode m) { return NameOf(m, PlayModeNames()); }
std::string_view ToString(PlaySceneState s) { return NameOf(s, PlaySceneStateNames()); }
std::string_view ToString(ContinueType c) { return NameOf(c, ContinueTypeNames()); }
std::string_view ToString(HeartStatus h) { return NameOf(h, HeartStatusNames()); }

// Opposite headings give offsets that cancel: up {0, 1} and down {0, -1}.
Node DirectionOffset(Direction d) {
    switch (d) {
        case Direction::up: return {0, 1};
        case Direction::right: return {1, 0};
        case Direction::down: return {0, -1};
        case Direction::left: return {-1, 0};
        case Direction::none:
        case Direction::random: break;
    }
    return {0, 0};
}

float DirectionYaw(Direction d) {
    switch (d) {
        case Direction::right: return 90.0f;
        case Direction::down: return 180.0f;
        case Direction::left: return 270.0f;
        case Direction::up:
        case Direction::none:
        case Direction::random: break;
    }
    return 0.0f;
}

glm::quat DirectionRotation(Direction d) { return Euler(0.0f, DirectionYaw(d), 0.0f); }

Direction TurnRight(Direction d) {
    switch (d) {
        case Direction::up: return Direction::right;
        case Direction::right: return Direction::down;
        case Direction::down: return Direction::left;
        case Direction::left: return Direction::up;
        case Direction::none:
        case Direction::random: break;
    }
    return d;
}

// Undoes TurnRight: right goes to up here, and up back to right there. Change both cycles
// together.
Direction TurnLeft(Direction d) {
    switch (d) {
        case Direction::up: return Direction::left;
        case Direction::left: return Direction::down;
        case Direction::down: return Direction::right;
        case Direction::right: return Direction::up;
        case Direction::none:
        case Direction::random: break;
    }
    return d;
}

// Two quarter turns: up becomes right, then down.
Direction Opposite(Direction d) { return TurnRight(TurnRight(d)); }

}  // namespace tw
