#pragma once
// How the scenario runner reaches widgets by owner and field ("MainPanel.button_play",
// "GiftPanel.button_choice[2]"): through the owning component's field table, the same one
// layouts and templates use.
#include <functional>
#include <optional>
#include <string>

#include <glm/vec2.hpp>
#include <nlohmann/json_fwd.hpp>

namespace tw {

// A JSON value as one line of text for the runner's output. Text from a script or a file that
// is not UTF-8 is written with replacement characters instead of failing the whole line.
std::string JsonText(const nlohmann::json& value);

class App;
class Object;

// The object a "Class.field" or "Class.field[i]" names in the running scenes, or null;
// problem says why when the name itself is malformed.
Object* ResolveWidget(App& app, const std::string& name, std::string& problem);

enum class WidgetPress { pressed, refused, unknown };
// Clicks a button the player could press now.
WidgetPress ClickWidget(App& app, const std::string& name, std::string& problem);
// Where the pointer goes down to press a button the player could press now; none when it
// cannot be pressed (problem set when the name itself is wrong).
std::optional<glm::vec2> WidgetPressPoint(App& app, const std::string& name, std::string& problem);
// Sets an input field's text and ends its editing.
bool TypeIntoWidget(App& app, const std::string& name, const std::string& text, std::string& problem);

// The dump's "texts" (object of Class.field → raw text) and "active" (sorted list).
std::string WidgetTextsJson(App& app);
std::string ActiveWidgetsJson(App& app);
// The dump's "rects": where each active widget under a canvas lies on the screen, by
// Class.field, as [x, y, width, height] in whole pixels from the bottom left.
std::string WidgetRectsJson(App& app);
// The dump's "focus": the Class.field of the widget the keyboard or pad focus shows on (its
// object's name when no field holds it), null while none shows.
std::string FocusedWidgetJson(App& app);

// Receives "Class.field:trigger" for every animation trigger the app's animators set while
// installed; null removes it.
void SetTriggerRecorder(App& app, std::function<void(const std::string&)> recorder);

}  // namespace tw
