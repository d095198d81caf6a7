/*
 * Converts achievement kinds to text and back; each direction spells the names out itself, so a
 * new kind must be added to both.
 */
#include "data/AchievementType.h"

namespace tw {

std::string_view ToString(AchievementType type) {
    switch (type) {
        case AchievementType::point: return "point";
        case AchievementType::run: return "run";
    }
    return "";
}

std::optional<AchievementType> AchievementTypeFromString(std::string_view text) {
    if (text == "point") return AchievementType::point;
    if (text == "run") return AchievementType::run;
    return std::nullopt;
}

}  // namespace tw
