#pragma once
// The outside world as a scripted run sets it: whether adverts are ready, how they end,
// and whether the game service answers. The game's advert and game-service backends for
// desktop and headless runs read it; the scenario runner's commands change it.
#include <map>
#include <string>

namespace tw {

enum class AdvertResult { finished, skipped, failed };

struct Simulation {
    bool advertsReady = true;                  // every zone not named in zoneReady
    std::map<std::string, bool> zoneReady;     // per-zone overrides
    AdvertResult advertResult = AdvertResult::finished;
    float advertLength = 0.5f;                 // unscaled seconds
    bool serviceOnline = true;
    std::string defaultZone = "rewardedVideo"; // what the zone "default" names

    bool IsReady(const std::string& zone) const {
        const auto it = zoneReady.find(zone);
        return it == zoneReady.end() ? advertsReady : it->second;
    }
    void SetReady(bool ready) {
        advertsReady = ready;
        zoneReady.clear();
    }
};

// The process's simulation; a new runner starts it from the defaults.
Simulation& CurrentSimulation();
void ResetSimulation();

const char* ToString(AdvertResult result);

}  // namespace tw
