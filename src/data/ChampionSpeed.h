#pragma once
// How fast a champion walks; a walk takes 0.3 - 0.04 * speed seconds.
#include <cstdint>

namespace tw {

enum class ChampionSpeed : std::int32_t { veryslow = 1, slow = 2, normal = 3, fast = 4, veryfast = 5 };

}  // namespace tw
