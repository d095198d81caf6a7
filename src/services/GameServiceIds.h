#pragma once
// The identifiers the game service assigned to the leaderboard and the achievements. They
// are settings of the app, read from assets/settings/gameservice.json.
#include <map>
#include <string>

namespace tw {

struct GameServiceIds {
    std::string leaderboard_top_score;
    std::map<std::string, std::string> byConstant;  // "achievement_50_runs" -> identifier

    // The identifier of a constant, or the constant itself when the settings lack it.
    std::string Id(const std::string& constant) const;
};

// Read once per app from its asset folder; a missing or bad file logs one line and leaves
// every identifier equal to its constant's name.
const GameServiceIds& ServiceIds();

}  // namespace tw
