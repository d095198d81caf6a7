#include "platform/runner/WidgetControls.h"

namespace tw {

bool IsButton(Object*) { return false; }
bool CanPress(Object*) { return false; }
void PressButton(Object*) {}
void PointerDownOn(App&, Object*) {}
bool IsInputField(Object*) { return false; }
void TypeInto(Object*, const std::string&) {}
std::optional<std::string> TextOf(Object*) { return std::nullopt; }
void InstallTriggerListener(std::function<void(const Object&, const std::string&)>) {}

}  // namespace tw
