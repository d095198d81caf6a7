#pragma once
// What the game asked of the advert and game services, for the scenario runner's dump
// ("adverts" and "service", each cleared when read).
#include <string>

namespace tw {

class App;

// result: the advert's result name, or null when none was shown.
void RecordAdvert(const std::string& zone, bool shown, const char* result);
// call: a JSON object text such as {"call":"AddScoreToLeaderBoard","value":12}.
void RecordServiceCall(std::string callJson);
// Registers the "adverts" and "service" dump fields on the app.
void RegisterServiceDumps(App& app);

}  // namespace tw
