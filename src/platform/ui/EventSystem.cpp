/*
 * Turns a frame's pointer, keyboard and pad input into presses, clicks, drags and focus moves on
 * UI widgets. Update handles the pointer first and the key focus last. A pointer press remembers
 * its target, slider and scroll view until release, and clicks when the release lands on the same
 * target; a key press does the same for the focused widget until its key comes up. Callbacks may
 * destroy objects, so targets are held as Ref and checked again after calls into widgets and
 * handlers.
 */
#include "platform/ui/EventSystem.h"

#include <glm/geometric.hpp>
#include <algorithm>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiWalk.h"

namespace tw {

namespace {

bool Takes(const Graphic* g) { return g && g->enabled() && g->raycastTarget; }

// Tests for enabled, not for interactable, so a locked button still takes the press instead of
// passing it to a widget above it in the tree.
bool HasWidget(const GameObject& o) {
    for (const auto& c : o.components()) {
        if (!c->IsAlive() || !c->enabled()) continue;
        if (ComponentAs<Selectable>(c.get()) || ComponentAs<PointerHandler>(c.get()) || ComponentAs<MoveHandler>(c.get()))
            return true;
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
    // The handlers are gathered before the first call because a call may change the component
    // list. One destroyed by an earlier handler gives null from Get() and is skipped.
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
    // Later matches overwrite earlier ones, so the result is the front object as long as WalkUi
    // goes from back to front.
    WalkUi(screenSize, [&](const UiVisit& at) {
        if (!at.group.blocksRaycasts) return;
        if (at.clip && !at.clip->Contains(point)) return;
        if (!Takes(at.object.GetComponent<Image>()) && !Takes(at.object.GetComponent<Text>())) return;
        if (at.node.Screen().Contains(point)) top = &at.object;
    });
    return top;
}

GameObject* EventSystem::EventTarget(GameObject* hit) {
    // Climbs from the graphic that was hit to the nearest object with a widget, so a press on a
    // button's label reaches the button. The widget test comes before the canvas test, so a widget
    // on the root canvas object itself still counts; a nested canvas does not end the climb.
    for (GameObject* o = hit; o; o = o->parent()) {
        if (HasWidget(*o)) return o;
        if (o->GetComponent<Canvas>() && RootCanvasOf(*o) == o->GetComponent<Canvas>()) break;
    }
    return nullptr;
}

InputField* EventSystem::focusedField() const {
    InputField* f = focused_.Get();
    // A field may have stopped editing while focused_ still points at it, so its own flag decides.
    return f && f->isFocused() ? f : nullptr;
}

void EventSystem::Focus(InputField* field) {
    // Read before focused_ is overwritten, since focusedField() looks there. Passing null just
    // ends the editing.
    InputField* old = focusedField();
    focused_ = field;
    if (old && old != field) old->DeactivateInputField();
    if (field) field->SetFocusFlag(true);
}

void EventSystem::Update() {
    const Input& input = App::Current().input();
    const glm::vec2 screen = CurrentScreenSize();
    const glm::vec2 position = input.PointerPosition();
    // The order lets a press and release within one frame still make a full click. UpdateFocus
    // comes last, so it sees whether a field is being edited after the pointer's work.
    if (input.PointerPressed()) PointerDown(position, screen);
    if (input.PointerHeld()) PointerHeld(position, screen);
    if (input.PointerReleased()) PointerUp(position, screen);
    UpdateFocus(input, screen);
}

void EventSystem::PointerDown(glm::vec2 position, glm::vec2 screen) {
    CancelPress();  // a press whose release never came
    downPosition_ = lastPosition_ = position;
    scrolling_ = false;

    GameObject* hit = Raycast(position, screen);
    GameObject* target = EventTarget(hit);
    scroll_ = nullptr;
    // The search starts at the hit graphic, not at the target, so dragging a plain background
    // inside a scroll view scrolls it too.
    for (GameObject* o = hit; o; o = o->parent())
        if (ScrollRect* s = Enabled<ScrollRect>(*o)) {
            scroll_ = s;
            break;
        }

    InputField* field = target ? Enabled<InputField>(*target) : nullptr;
    // A press outside the edited field ends its editing; a press on the same field leaves it on.
    if (focusedField() && focusedField() != field) Focus(nullptr);
    pressed_ = target;
    if (!target) return;

    if (Button* button = Enabled<Button>(*target)) button->PointerDown();
    // The button's onPointerDown may have destroyed the target or cancelled the press; the raw
    // target pointer must not be used after that.
    if (!pressed_) return;
    if (Slider* slider = Enabled<Slider>(*target); slider && slider->IsInteractable()) {
        dragSlider_ = slider;
        slider->SetValueFromPointer(position, screen);
    }
    if (field && field->IsInteractable() && pressed_) field->ActivateInputField();
    if (GameObject* still = pressed_.Get()) ForHandlers(*still, [&](PointerHandler& h) { h.OnPointerDown({position}); });
}

void EventSystem::PointerHeld(glm::vec2 position, glm::vec2 screen) {
    // The slider is asked before the scroll view, so dragging a slider inside a list moves the
    // slider and leaves the list still.
    if (Slider* slider = dragSlider_.Get()) {
        if (slider->IsInteractable()) slider->SetValueFromPointer(position, screen);
    } else if (ScrollRect* scroll = scroll_.Get()) {
        // Distance is measured from where the press began, so slow movement adds up. With a
        // threshold of 10, offsets of 4 and 8 do nothing; at 12 the whole 12 is applied and the
        // content catches up with the pointer. Later frames apply just the step since
        // lastPosition_.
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
        // Handlers hear of the release wherever it lands, but of a click just when it lands on the
        // pressed target. The raw pointer down is good only while pressed_ is still set, hence the
        // test before each use.
        if (pressed_) ForHandlers(*down, [&](PointerHandler& h) { h.OnPointerUp({position}); });
        // Raycast after the squash is undone, so the button's whole rectangle counts.
        if (pressed_ && EventTarget(Raycast(position, screen)) == down) {
            // InvokeClick does no check of its own, and a handler may have locked the button since
            // the press.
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
    // Uses GetComponent rather than Enabled so that a button disabled during the press is released
    // as well. No click follows. scroll_ is left alone, because a drag that has just cancelled the
    // press goes on scrolling.
    if (GameObject* down = pressed_.Get())
        if (Button* button = down->GetComponent<Button>()) button->PointerUp();
    pressed_ = nullptr;
    dragSlider_ = nullptr;
}

// --- the keyboard and pad focus -------------------------------------------------

namespace {

template <class T>
T* EnabledOn(const GameObject& o) {
    // Scans the components itself, so it can find a base type or interface such as Selectable or
    // MoveHandler, and it passes over a disabled match to reach an enabled one.
    for (const auto& c : o.components())
        if (c->IsAlive() && c->enabled())
            if (auto* t = ComponentAs<T>(c.get())) return t;
    return nullptr;
}

struct Way {
    Key key;
    PadButton pad;
    MoveDirection direction;
};
// Row order settles ties: when up and right go down in the same frame, up wins.
constexpr Way kWays[] = {{Key::up, PadButton::dpadUp, MoveDirection::up},
                         {Key::down, PadButton::dpadDown, MoveDirection::down},
                         {Key::left, PadButton::dpadLeft, MoveDirection::left},
                         {Key::right, PadButton::dpadRight, MoveDirection::right}};

std::optional<MoveDirection> MovePressed(const Input& input) {
    for (const Way& w : kWays)
        if (input.GetKeyDown(w.key) || input.GetPadButtonDown(w.pad)) return w.direction;
    return std::nullopt;
}

bool MoveHeld(const Input& input, MoveDirection direction) {
    for (const Way& w : kWays)
        if (w.direction == direction) return input.GetKey(w.key) || input.GetPadButton(w.pad);
    return false;
}

// The key or pad button that presses the focused widget, when one went down this frame.
std::optional<std::pair<std::optional<Key>, std::optional<PadButton>>> SubmitPressed(const Input& input) {
    // Exactly one half of the pair is filled, and FinishKeyPress waits for that key or button to
    // come up. Keys win over the pad in the same frame.
    for (Key key : {Key::enter, Key::space})
        if (input.GetKeyDown(key)) return std::pair{std::optional<Key>(key), std::optional<PadButton>()};
    if (input.GetPadButtonDown(PadButton::a)) return std::pair{std::optional<Key>(), std::optional<PadButton>(PadButton::a)};
    return std::nullopt;
}

// Whether the pointer could work the widget on this object now, at the middle of what shows of it.
bool Reachable(const UiVisit& at, glm::vec2 screen) {
    if (const Selectable* s = EnabledOn<Selectable>(at.object)) {
        // Of the Selectables, just buttons and input fields can take the focus; another object
        // needs an enabled MoveHandler and groups that let the player in.
        if (!dynamic_cast<const Button*>(s) && !dynamic_cast<const InputField*>(s)) return false;
        if (!s->CanPress(screen)) return false;
    } else if (!EnabledOn<MoveHandler>(at.object) || !at.group.interactable || !at.group.blocksRaycasts) {
        return false;
    }
    std::optional<UiRect> shown = at.node.Screen();
    // Testing the middle of the visible part keeps a half-scrolled row reachable: if 30 of its 100
    // units show, the test point lies 15 inside the clip edge.
    if (at.clip) shown = Intersect(*shown, *at.clip);
    if (!shown) return false;
    const glm::vec2 middle(shown->x + shown->width * 0.5f, shown->y + shown->height * 0.5f);
    // Comparing event targets accepts a widget covered by its own label but rejects one covered by
    // another panel.
    return EventSystem::EventTarget(EventSystem::Raycast(middle, screen)) == &at.object;
}

}  // namespace

std::vector<EventSystem::FocusCandidate> EventSystem::FocusCandidates(glm::vec2 screen) {
    const std::vector<Canvas*> canvases = RootCanvasesInOrder();
    // Goes from the last canvas in order to the first and stops at one with a reachable widget.
    // All candidates therefore share a canvas, which Landing relies on.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        std::vector<FocusCandidate> found;
        WalkCanvas(**it, screen, [&](const UiVisit& at) {
            if (Reachable(at, screen)) found.push_back({&at.object, at.node.Screen(), *it});
        });
        if (!found.empty()) return found;
    }
    return {};
}

// Where the focus goes on a screen it is not on yet: where it last was there (or the widget
// nearest to that place), else the main action.
GameObject* EventSystem::Landing(const std::vector<FocusCandidate>& candidates) const {
    if (candidates.empty()) return nullptr;
    const auto centre = [](const UiRect& r) { return glm::vec2(r.x + r.width * 0.5f, r.y + r.height * 0.5f); };
    for (const Remembered& r : remembered_) {
        if (r.canvas.Get() != candidates.front().canvas) continue;
        const FocusCandidate* nearest = nullptr;
        for (const FocusCandidate& c : candidates) {
            if (c.object == r.object.Get()) return c.object;
            // When the remembered widget is gone, the closest centre wins: from (100, 200), a
            // widget at (100, 260) is 60 away and beats one at (300, 200), 200 away.
            if (!nearest || glm::length(centre(c.rect) - centre(r.rect)) < glm::length(centre(nearest->rect) - centre(r.rect)))
                nearest = &c;
        }
        return nearest->object;
    }
    std::vector<UiRect> rects;
    for (const FocusCandidate& c : candidates) rects.push_back(c.rect);
    // The rectangles keep the order of the candidates, so the index fits both lists. The list is
    // not empty here, thanks to the check at the top.
    return candidates[*FirstFocus(rects)].object;
}

void EventSystem::UpdateFocus(const Input& input, glm::vec2 screen) {
    if (input.PointerPressed()) {
        shown_ = false;
        CancelKeyPress();
    }
    // Runs before the early returns, so a button held by a key is let go even while the keys
    // belong elsewhere.
    FinishKeyPress(input);
    hiddenByGame_ = keysElsewhere && keysElsewhere();
    if (hiddenByGame_ || keyHolder_ || focusedField()) {
        if (hiddenByGame_) SetFocus(nullptr);
        // Forgetting the held direction means that an arrow still down afterwards must be pressed
        // again before it moves the focus.
        heldMove_.reset();
        return;
    }
    // Called before the early return below so that the repeat timer keeps up with the keys.
    const std::optional<MoveDirection> move = MoveWanted(input);
    const auto submit = SubmitPressed(input);
    // Finding candidates walks the UI and raycasts for each possible widget, so it is skipped
    // while the focus is hidden and no key asks for it.
    if (!shown_ && !move && !submit) return;

    const std::vector<FocusCandidate> candidates = FocusCandidates(screen);
    std::optional<std::size_t> at;
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (candidates[i].object == focus_.Get()) at = i;
    // With no match for focus_, its widget is gone, covered or on another canvas. The key that
    // brings the focus up is used up by that and neither moves nor presses. If there are no
    // candidates, shown_ stays on, so a screen opened later gets the focus without a key.
    if (!shown_ || !at) {
        // A focus that appears, or moves to another screen, shows where it is before it does anything.
        shown_ = shown_ || move || submit;
        CancelKeyPress();
        SetFocus(shown_ ? Landing(candidates) : nullptr);
        for (const FocusCandidate& c : candidates)
            if (c.object == focus_.Get()) Remember(c);
        return;
    }
    GameObject* focused = candidates[*at].object;
    if (move) {
        // The focused widget gets the direction first; when its handler returns true the focus
        // stays put.
        if (MoveHandler* handler = EnabledOn<MoveHandler>(*focused); handler && handler->OnMove(*move)) return;
        std::vector<UiRect> rects;
        for (const FocusCandidate& c : candidates) rects.push_back(c.rect);
        if (const auto next = NextInDirection(rects, *at, *move)) {
            SetFocus(candidates[*next].object);
            Remember(candidates[*next]);
        }
    } else if (submit && !keyPress_.object) {
        // The press starts here, and the click waits for FinishKeyPress. A second submit key is
        // ignored while the first is held, and a move in the same frame wins over a submit.
        keyPress_ = {focused, submit->first, submit->second};
        if (Button* button = Enabled<Button>(*focused)) button->PointerDown();
    }
}

// A direction moves the focus when it goes down and, held, again after a pause and then
// steadily, the way a held key walks down a list. Neither the keyboard's own repeat nor a pad
// has to provide it.
std::optional<MoveDirection> EventSystem::MoveWanted(const Input& input) {
    if (const std::optional<MoveDirection> pressed = MovePressed(input)) {
        heldMove_ = HeldMove{*pressed, 0.0f, moveRepeatDelay};
        return pressed;
    }
    if (!heldMove_ || !MoveHeld(input, heldMove_->direction)) {
        heldMove_.reset();
        return std::nullopt;
    }
    // Unscaled time keeps the repeat running while the game is paused.
    heldMove_->heldFor += Time::unscaledDeltaTime();
    if (heldMove_->heldFor < heldMove_->next) return std::nullopt;
    // Steps from the planned time, not from now, so late frames do not slow the rhythm: a delay of
    // 0.4 and an interval of 0.1 plan repeats at 0.4, 0.5 and 0.6 seconds. The minimum keeps next
    // moving forward when the interval is zero or negative.
    heldMove_->next += std::max(moveRepeatInterval, 0.01f);
    return heldMove_->direction;
}

void EventSystem::SetFocus(GameObject* object) {
    if (GameObject* old = focus_.Get(); old && old != object)
        if (Button* button = old->GetComponent<Button>()) button->SetFocused(false);
    focus_ = object;
    if (object)
        if (Button* button = object->GetComponent<Button>()) button->SetFocused(true);
}

void EventSystem::Remember(const FocusCandidate& at) {
    // Drops destroyed canvases and this canvas's earlier entry, leaving one entry per canvas. The
    // rectangle is stored too, so the place outlives the widget.
    std::erase_if(remembered_, [&](const Remembered& r) { return !r.canvas || r.canvas.Get() == at.canvas; });
    remembered_.push_back({at.canvas, at.object, at.rect});
}

// The press ends when its key comes up: a button clicks (if it still can), a field starts editing.
void EventSystem::FinishKeyPress(const Input& input) {
    if (!keyPress_.object) return;
    if ((keyPress_.key && input.GetKey(*keyPress_.key)) || (keyPress_.pad && input.GetPadButton(*keyPress_.pad))) return;
    Ref<GameObject> pressed = keyPress_.object;
    // Cleared before the click, whose callbacks may destroy the object or come back into this
    // class.
    keyPress_ = {};
    GameObject* object = pressed.Get();
    if (!object) return;
    if (Button* button = Enabled<Button>(*object)) {
        // The scale springs back before Click asks CanPress(), and Click does nothing if the
        // button has been locked meanwhile.
        button->PointerUp();
        button->Click();
    } else if (InputField* field = Enabled<InputField>(*object); field && field->CanPress()) {
        field->ActivateInputField();
    }
}

void EventSystem::CancelKeyPress() {
    if (GameObject* object = keyPress_.object.Get())
        if (Button* button = object->GetComponent<Button>()) button->PointerUp();
    keyPress_ = {};
}

void EventSystem::ReleaseKeys(const Component* holder) {
    // A holder that lets go late cannot take the keys from the one that holds them now.
    if (keyHolder_.Get() == holder) keyHolder_ = nullptr;
}

void EventSystem::VisitFields(FieldVisitor& v) {
    v.Field("dragThreshold", dragThreshold);
    v.Field("focusColor", focusColor);
    v.Field("focusWidth", focusWidth);
    v.Field("focusGap", focusGap);
    v.Field("moveRepeatDelay", moveRepeatDelay);
    v.Field("moveRepeatInterval", moveRepeatInterval);
}

}  // namespace tw
