/*
 * Carries out the runner's button, input field, text and screen-area operations on a plain Object
 * pointer, finding out by casts what it really is. A null or unsuitable target gives false, no
 * value or no action, so callers may ask without checking first. ViewJson stands apart and reads
 * the main camera and the sun.
 */
#include "platform/runner/WidgetControls.h"

#include "platform/animation/Animator.h"
#include "platform/app/App.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Light.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"

namespace tw {

namespace {
// A widget field may hold the widget itself or the object carrying it.
template <class T>
T* As(Object* target) {
    // A null target falls through both casts to null. A component of another type also gives null,
    // even when its object carries a T.
    if (auto* t = dynamic_cast<T*>(target)) return t;
    if (auto* go = dynamic_cast<GameObject*>(target)) return go->GetComponent<T>();
    return nullptr;
}
}  // namespace

bool IsButton(Object* target) { return As<Button>(target) != nullptr; }

bool CanPress(Object* target) {
    const Button* b = As<Button>(target);
    return b && b->CanPress();
}

void PressButton(Object* target) {
    if (Button* b = As<Button>(target)) b->Click();
}

std::optional<glm::vec2> ButtonCentre(Object* target) {
    Button* b = As<Button>(target);
    auto* rect = b ? b->gameObject().GetComponent<RectTransform>() : nullptr;
    const auto area = rect ? rect->ScreenRect() : std::nullopt;
    // No button, no RectTransform or no screen area all end here. Otherwise an area at x 100 with
    // width 40 gives a centre x of 120.
    if (!area) return std::nullopt;
    return glm::vec2(area->x + area->width * 0.5f, area->y + area->height * 0.5f);
}

bool IsInputField(Object* target) { return As<InputField>(target) != nullptr; }

void TypeInto(Object* target, const std::string& text) {
    if (InputField* field = As<InputField>(target)) {
        field->SetText(text);
        field->EndEdit();
    }
}

std::optional<std::string> TextOf(Object* target) {
    // Does not go through As: a GameObject that carries a Text gives none.
    if (auto* t = dynamic_cast<Text*>(target)) return t->text;
    return std::nullopt;
}

std::optional<glm::vec4> ScreenRectOfWidget(Object* target) {
    GameObject* object = dynamic_cast<GameObject*>(target);
    // A component stands for the object that owns it; one without an owner leaves object null, and
    // so has no area.
    if (auto* c = dynamic_cast<Component*>(target); c && c->HasOwner()) object = &c->gameObject();
    if (!object) return std::nullopt;
    const auto rect = ScreenRectOf(*object);
    if (!rect) return std::nullopt;
    return glm::vec4(rect->x, rect->y, rect->width, rect->height);
}

std::string ViewJson(App& app) {
    const GameObject* cameraObject = app.FindWithTag("MainCamera");
    const Camera* camera = cameraObject ? cameraObject->GetComponent<Camera>() : nullptr;
    const Light* sun = Light::Sun();
    std::string out = "{\"cameraSize\":";
    // A size of 5 is written as 5.000000, still a JSON number; a missing camera or sun is written
    // as null.
    out += camera ? std::to_string(camera->orthographicSize) : "null";
    out += ",\"shadows\":";
    out += sun ? (sun->shadows ? "true" : "false") : "null";
    return out + "}";
}

}  // namespace tw
