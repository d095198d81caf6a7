#pragma once
// The in-game log console: the newest developer-log lines over everything else, on a
// semi-transparent dark panel that lets the pointer through, so the game stays playable
// under it. It lives across scene loads once built.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/ui/Graphic.h"

namespace tw {

class App;

class LogConsole : public ComponentT<LogConsole> {
public:
    static constexpr int kSortingOrder = 30000;  // in front of every game canvas

    Ref<Text> text_lines;
    int lineCount = 40;

    // Shows the last lineCount lines, newest at the bottom, when the log has grown.
    void Update() override;
    void Refresh();
    // The text for these log entries (an entry may hold several lines).
    static std::string Tail(const std::vector<std::string>& entries, int lines);

    void VisitFields(FieldVisitor& v) override;

private:
    std::size_t seen_ = static_cast<std::size_t>(-1);
};

// Makes the app's toggleConsole service show and hide the console.
void InstallLogConsole(App& app);
// Shows the console, building it the first time, or hides it; returns whether it shows.
bool ToggleLogConsole(App& app);
// The console, or null before it was first shown.
LogConsole* FindLogConsole(App& app);

}  // namespace tw
