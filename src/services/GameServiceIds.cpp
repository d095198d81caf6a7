/*
 * Loads the app's table of service identifiers from JSON and hands it out by constant name.
 * ServiceIds() calls Load() on first use and keeps the result in the app's state; Id() does the
 * lookups, falling back to the constant itself.
 */
#include "services/GameServiceIds.h"

#include <filesystem>
#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/app/App.h"
#include "platform/log/DevLog.h"

namespace tw {

std::string GameServiceIds::Id(const std::string& constant) const {
    const auto it = byConstant.find(constant);
    return it == byConstant.end() ? constant : it->second;
}

namespace {
GameServiceIds Load() {
    GameServiceIds ids;
    ids.leaderboard_top_score = "leaderboard_top_score";
    App* app = App::TryCurrent();
    if (!app) return ids;
    const std::filesystem::path file = std::filesystem::path(app->assetPath()) / "settings" / "gameservice.json";
    std::ifstream in(file);
    // Parsing without exceptions gives a discarded value for bad or empty text, which is no
    // object, so the one test below covers both.
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!in || !j.is_object()) {
        Log("game service settings unreadable: " + file.string());
        return ids;
    }
    // Entries that are not strings are skipped, so their constants keep resolving to their own
    // names.
    for (const auto& [key, value] : j.items())
        if (value.is_string()) ids.byConstant[key] = value.get<std::string>();
    ids.leaderboard_top_score = ids.Id("leaderboard_top_score");
    return ids;
}
}  // namespace

namespace {
// Kept with the running app, so an app with another asset folder reads its own file.
struct LoadedServiceIds {
    std::optional<GameServiceIds> ids;
};
}  // namespace

const GameServiceIds& ServiceIds() {
    App* app = App::TryCurrent();
    if (!app) {
        static const GameServiceIds constants = Load();  // every identifier its constant's name
        return constants;
    }
    std::optional<GameServiceIds>& ids = app->State<LoadedServiceIds>().ids;
    if (!ids) ids = Load();
    return *ids;
}

}  // namespace tw
