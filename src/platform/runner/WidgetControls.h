#pragma once
// The few widget operations the scenario runner needs, kept apart from how it finds widgets.
#include <functional>
#include <optional>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace tw {

class App;
class Object;

bool IsButton(Object* target);
// Whether a player could press the button now.
bool CanPress(Object* target);
void PressButton(Object* target);
// The centre of the button on the screen, in pixels from the bottom left.
std::optional<glm::vec2> ButtonCentre(Object* target);
bool IsInputField(Object* target);
void TypeInto(Object* target, const std::string& text);
// Where a UI object lies on the screen, as x, y, width, height in pixels from the bottom left;
// none for objects that are not under a canvas.
std::optional<glm::vec4> ScreenRectOfWidget(Object* target);
// The main camera's orthographic size and whether the sun casts shadows: what the view of
// the world looks like, for the dump's "view".
std::string ViewJson(App& app);
// The raw text of a text widget (rich-text tags kept), or none for other objects.
std::optional<std::string> TextOf(Object* target);

}  // namespace tw
