#pragma once
// The two kinds of achievement threshold: scores and run counts.
#include <cstdint>
#include <optional>
#include <string_view>

namespace tw {

enum class AchievementType : std::int32_t { point = 0, run = 1 };

std::string_view ToString(AchievementType type);
// The member whose name equals the text exactly; none otherwise.
std::optional<AchievementType> AchievementTypeFromString(std::string_view text);

}  // namespace tw
