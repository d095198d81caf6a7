#include "platform/ui/EventSystem.h"

#include <glm/geometric.hpp>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiWalk.h"

namespace tw {

namespace {

bool Takes(const Graphic* g) { return g && g->enabled() && g->raycastTarget; }

bool HasWidget(const GameObject& o) {
    for (const auto& c : o.components()) {
        if (!c->IsAlive() || !c->enabled()) continue;
        if (dynamic_cast<const Selectable*>(c.get()) || dynamic_cast<const PointerHandler*>(c.get())) return true;
    }
    return false;
}

template <class T>
T* Enabled(const GameObject& o) {
    T* t = o.GetComponent<T>();
    return t && t->enabled() ? t : nullptr;
}

// Runs f on every enabled pointer handler of the object; they may destroy it.
template <class F>
void ForHandlers(GameObject& object, F f) {
    std::vector<Ref<Component>> handlers;
    for (const auto& c : object.components())
        if (c->IsAlive() && c->enabled() && dynamic_cast<PointerHandler*>(c.get())) handlers.emplace_back(c.get());
    for (auto& h : handlers)
        if (Component* c = h.Get()) f(*dynamic_cast<PointerHandler*>(c));
}

}  // namespace

EventSystem& EventSystem::Ensure() {
    if (EventSystem* existing = Instance()) return *existing;
    GameObject* object = App::Current().CreateObject("EventSystem");
    return *object->AddComponent<EventSystem>();
}

GameObject* EventSystem::Raycast(glm::vec2 point, glm::vec2 screenSize) {
    GameObject* top = nullptr;
    WalkUi(screenSize, [&](const UiVisit& at) {
        if (!at.group.blocksRaycasts) return;
        if (at.clip && !at.clip->Contains(point)) return;
        if (!Takes(at.object.GetComponent<Image>()) && !Takes(at.object.GetComponent<Text>())) return;
        if (at.node.Screen().Contains(point)) top = &at.object;
    });
    return top;
}

GameObject* EventSystem::EventTarget(GameObject* hit) {
    for (GameObject* o = hit; o; o = o->parent()) {
        if (HasWidget(*o)) return o;
        if (o->GetComponent<Canvas>() && RootCanvasOf(*o) == o->GetComponent<Canvas>()) break;
    }
    return nullptr;
}

InputField* EventSystem::focusedField() const {
    InputField* f = focused_.Get();
    return f && f->isFocused() ? f : nullptr;
}

void EventSystem::Focus(InputField* field) {
    InputField* old = focusedField();
    focused_ = field;
    if (old && old != field) old->DeactivateInputField();
    if (field) field->SetFocusFlag(true);
}

void EventSystem::Update() {
    const Input& input = App::Current().input();
    const glm::vec2 screen = CurrentScreenSize();
    const glm::vec2 position = input.PointerPosition();
    if (input.PointerPressed()) PointerDown(position, screen);
    if (input.PointerHeld()) PointerHeld(position, screen);
    if (input.PointerReleased()) PointerUp(position, screen);
}

void EventSystem::PointerDown(glm::vec2 position, glm::vec2 screen) {
    CancelPress();  // a press whose release never came
    downPosition_ = lastPosition_ = position;
    scrolling_ = false;

    GameObject* hit = Raycast(position, screen);
    GameObject* target = EventTarget(hit);
    scroll_ = nullptr;
    for (GameObject* o = hit; o; o = o->parent())
        if (ScrollRect* s = Enabled<ScrollRect>(*o)) {
            scroll_ = s;
            break;
        }

    InputField* field = target ? Enabled<InputField>(*target) : nullptr;
    if (focusedField() && focusedField() != field) Focus(nullptr);
    pressed_ = target;
    if (!target) return;

    if (Button* button = Enabled<Button>(*target)) button->PointerDown();
    if (!pressed_) return;
    if (Slider* slider = Enabled<Slider>(*target); slider && slider->IsInteractable()) {
        dragSlider_ = slider;
        slider->SetValueFromPointer(position, screen);
    }
    if (field && field->IsInteractable() && pressed_) field->ActivateInputField();
    if (GameObject* still = pressed_.Get()) ForHandlers(*still, [&](PointerHandler& h) { h.OnPointerDown({position}); });
}

void EventSystem::PointerHeld(glm::vec2 position, glm::vec2 screen) {
    if (Slider* slider = dragSlider_.Get()) {
        if (slider->IsInteractable()) slider->SetValueFromPointer(position, screen);
    } else if (ScrollRect* scroll = scroll_.Get()) {
        if (!scrolling_ && glm::length(position - downPosition_) > dragThreshold) {
            scrolling_ = true;
            CancelPress();  // a drag is not a click
            scroll->DragBy(position - downPosition_, screen);
        } else if (scrolling_) {
            scroll->DragBy(position - lastPosition_, screen);
        }
    }
    lastPosition_ = position;
}

void EventSystem::PointerUp(glm::vec2 position, glm::vec2 screen) {
    if (GameObject* down = pressed_.Get()) {
        if (Button* button = Enabled<Button>(*down)) button->PointerUp();
        if (pressed_) ForHandlers(*down, [&](PointerHandler& h) { h.OnPointerUp({position}); });
        // Raycast after the squash is undone, so the button's whole rectangle counts.
        if (pressed_ && EventTarget(Raycast(position, screen)) == down) {
            if (Button* button = Enabled<Button>(*down); button && button->IsInteractable()) button->InvokeClick();
            if (pressed_) ForHandlers(*down, [&](PointerHandler& h) { h.OnPointerClick({position}); });
        }
    }
    pressed_ = nullptr;
    dragSlider_ = nullptr;
    scroll_ = nullptr;
    scrolling_ = false;
}

void EventSystem::CancelPress() {
    if (GameObject* down = pressed_.Get())
        if (Button* button = down->GetComponent<Button>()) button->PointerUp();
    pressed_ = nullptr;
    dragSlider_ = nullptr;
}

void EventSystem::VisitFields(FieldVisitor& v) { v.Field("dragThreshold", dragThreshold); }

}  // namespace tw
