#pragma once
// The words of a game a script driver needs and cannot know by itself: the dump's fields in
// the order they are printed, the scene a run plays in and the state it waits for there, and
// the buttons behind `tap`. The game hands them over; the driver keeps no list of its own.
#include <map>
#include <string>
#include <vector>

namespace tw {

struct ScriptWords {
    std::vector<std::string> dumpFields;
    std::string playScene;
    std::string stateField;  // the dump field holding the scene state
    std::string readyState;  // its JSON text once a run can start, e.g. "\"main\""
    std::map<std::string, std::string> tapButtons;  // "step" -> "UIManager.button_step"
};

}  // namespace tw
