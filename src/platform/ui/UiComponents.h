#pragma once
// Registers the UI components by their class names ("Button", "RectTransform", ...) so
// templates and layouts written as text can create them.
namespace tw {

void RegisterUiComponentTypes();

}  // namespace tw
