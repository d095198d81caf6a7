/*
 * Drives pointer, keyboard and pad input through a running app and checks which object receives
 * it. Buttons made by the fixture append their name and event to a shared list, and Take empties
 * that list, so each expectation sees just what happened since the previous one. Pointer tests
 * press and release at screen positions, mostly the centre, where overlapping boxes compete for
 * the hit. Later tests cover held directions that move the focus, and the lifetime of the event
 * system across scene loads.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiTestSupport.h"

namespace tw {
namespace {

using test::Rect;

// Notes every pointer event it gets, like the HUD's step and jump buttons do.
class PressRecorder : public ComponentT<PressRecorder>, public PointerHandler {
public:
    // Borrowed, and null means nothing is recorded. The vector must outlive every event delivered
    // to this component.
    std::vector<std::string>* log = nullptr;
    void OnPointerDown(const PointerEventData& e) override { Note("down", e); }
    void OnPointerUp(const PointerEventData& e) override { Note("up", e); }
    void OnPointerClick(const PointerEventData& e) override { Note("click", e); }

private:
    // Logs x cut to a whole number and leaves y out, so an entry reads like "step:down@395".
    void Note(const char* what, const PointerEventData& e) {
        if (log) log->push_back(gameObject().name + ":" + what + "@" + std::to_string(static_cast<int>(e.position.x)));
    }
};

class EventSystemTest : public test::UiTest {
protected:
    // A button that notes its pointer-downs and clicks.
    Button* MakeButton(const std::string& name, glm::vec2 size, glm::vec2 position, GameObject* parent = nullptr) {
        GameObject* o = Box(name, size, position, parent);
        auto* b = o->AddComponent<Button>();
        // The name is captured by value because the listener runs long after this call's argument
        // is gone.
        b->onPointerDown.AddListener([this, name] { events.push_back(name + ":down"); });
        b->onClick.AddListener([this, name] { events.push_back(name + ":click"); });
        return b;
    }
    // Returns the events so far and leaves the list empty, so a second call straight after gives
    // an empty vector.
    std::vector<std::string> Take() { return std::exchange(events, {}); }

    std::vector<std::string> events;
    // The middle of a 790x1136 screen, where a box at position {0, 0} is centred.
    const glm::vec2 centre{395, 568};
};

TEST_F(EventSystemTest, PointerDownActsAtOnceAndTheClickComesOnReleaseOverTheSameButton) {
    MakeButton("play", {200, 100}, {0, 0});
    Down(centre);
    EXPECT_EQ(Take(), std::vector<std::string>{"play:down"});
    test::StepFrames(app, 3);  // holding does not repeat
    EXPECT_TRUE(Take().empty());
    // The button spans x 295 to 495, so a release at 445 has moved but is still over it.
    Up(centre + glm::vec2(50, 0));
    EXPECT_EQ(Take(), std::vector<std::string>{"play:click"});
}

TEST_F(EventSystemTest, ReleasingAwayFromTheButtonCancelsTheClick) {
    MakeButton("play", {200, 100}, {0, 0});
    MakeButton("other", {200, 100}, {0, 300});
    Down(centre);
    Up(centre + glm::vec2(0, 300));  // over another button
    EXPECT_EQ(Take(), std::vector<std::string>{"play:down"});
    Down(centre);
    Up({10, 10});  // over nothing
    EXPECT_EQ(Take(), std::vector<std::string>{"play:down"});
}

// Queues both events by hand so that a single frame has to process them. The click must not depend
// on the press having been seen in an earlier frame.
TEST_F(EventSystemTest, DownAndUpInOneFrameStillClick) {
    MakeButton("play", {200, 100}, {0, 0});
    app.input().QueuePointerDown(centre);
    app.input().QueuePointerUp(centre);
    test::StepFrames(app, 1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"play:down", "play:click"}));
}

// Each tap hits a spot covered by all the buttons made so far, so the one that reports is the one
// in front. Among siblings the later one wins; between canvases the sorting order decides, not the
// order of creation.
TEST_F(EventSystemTest, LaterSiblingsAndHigherCanvasesAreInFront) {
    MakeButton("back", {300, 300}, {0, 0});
    MakeButton("front", {300, 300}, {0, 0});
    Tap(centre);
    EXPECT_EQ(Take(), (std::vector<std::string>{"front:down", "front:click"}));

    // A second canvas created later but with a lower sorting order stays behind.
    GameObject* lowObject = app.CreateObject("low");
    lowObject->AddComponent<Canvas>()->sortingOrder = -1;
    MakeButton("low", {300, 300}, {0, 0}, lowObject);
    Tap(centre);
    EXPECT_EQ(Take(), (std::vector<std::string>{"front:down", "front:click"}));

    GameObject* topObject = app.CreateObject("top");
    topObject->AddComponent<Canvas>()->sortingOrder = 5;
    MakeButton("top", {300, 300}, {0, 0}, topObject);
    Tap(centre);
    EXPECT_EQ(Take(), (std::vector<std::string>{"top:down", "top:click"}));
}

// The label lies over the icon and the icon over the button, so the tap first meets a graphic two
// levels below the button. The event has to climb the parents until it finds the handler.
TEST_F(EventSystemTest, ChildGraphicsPassThePointerToTheirButton) {
    Button* play = MakeButton("play", {200, 100}, {0, 0});
    GameObject* icon = Box("icon", {40, 40}, {0, 0}, &play->gameObject());
    GameObject* label = app.CreateObject("label", icon);
    Rect(label, {40, 40})->Stretch();
    // Set explicitly so that the text itself can be hit; otherwise the test might reach the button
    // without going through the label.
    label->AddComponent<Text>()->raycastTarget = true;
    Tap(centre);
    EXPECT_EQ(Take(), (std::vector<std::string>{"play:down", "play:click"}));
}

// A locked button still stops the pointer: neither it nor the larger button behind it reports
// anything.
TEST_F(EventSystemTest, ANonInteractableButtonSwallowsThePointer) {
    MakeButton("behind", {300, 300}, {0, 0});
    Button* front = MakeButton("front", {200, 100}, {0, 0});
    front->interactable = false;
    Tap(centre);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(front->transform().localScale, glm::vec3(1.0f));  // no squash either
}

// One setting of all three group fields. Every case writes all of them, so nothing carries over
// from the case before.
struct GroupCase {
    const char* name;
    float alpha;
    bool interactable, blocksRaycasts;
    std::vector<std::string> expected;  // for a tap on the covered spot
};

// Locking a group and letting the pointer through it differ: a locked group gives no events at
// all, while blocksRaycasts off or alpha 0 hands the tap to the button behind. At alpha 0.5 the
// front button still takes it.
TEST_F(EventSystemTest, CanvasGroupsBlockFadeAndLetThrough) {
    MakeButton("behind", {400, 400}, {0, 0});
    GameObject* panel = Box("panel", {300, 300}, {0, 0});
    auto* group = panel->AddComponent<CanvasGroup>();
    GameObject* inner = app.CreateObject("inner", panel);  // groups act through plain objects
    MakeButton("front", {200, 100}, {0, 0}, inner);

    for (const GroupCase& c : {
             GroupCase{"open", 1.0f, true, true, {"front:down", "front:click"}},
             GroupCase{"locked", 1.0f, false, true, {}},  // its image still takes the tap
             GroupCase{"see-through", 1.0f, true, false, {"behind:down", "behind:click"}},
             GroupCase{"faded out", 0.0f, true, true, {"behind:down", "behind:click"}},
             GroupCase{"half faded", 0.5f, true, true, {"front:down", "front:click"}},
         }) {
        group->alpha = c.alpha;
        group->interactable = c.interactable;
        group->blocksRaycasts = c.blocksRaycasts;
        Tap(centre);
        EXPECT_EQ(Take(), c.expected) << c.name;
    }
}

TEST_F(EventSystemTest, ButtonSquashesWhileHeldAndSpringsBack) {
    Button* play = MakeButton("play", {200, 100}, {0, 0});
    // Starting from 2 rather than 1 shows that the squash multiplies the button's own scale (2 *
    // 0.95 = 1.9) and that the release restores that scale instead of resetting it to 1.
    play->transform().localScale = {2, 2, 1};
    Down(centre);
    EXPECT_TRUE(play->isPressed());
    EXPECT_FLOAT_EQ(play->transform().localScale.x, 1.9f);
    EXPECT_FLOAT_EQ(play->transform().localScale.y, 1.9f);
    Up({10, 10});  // released elsewhere: no click, but the scale comes back
    EXPECT_FALSE(play->isPressed());
    EXPECT_EQ(play->transform().localScale, glm::vec3(2, 2, 1));

    // Hiding a held button must restore its scale at once: no release and no frame comes between
    // the two lines, and a button shown again later would otherwise stay squashed.
    Down(centre);
    play->gameObject().SetActive(false);  // hidden while held
    EXPECT_EQ(play->transform().localScale, glm::vec3(2, 2, 1));
}

TEST_F(EventSystemTest, PointerHandlersGetDownUpAndClick) {
    GameObject* step = Box("step", {200, 100}, {0, 0});
    std::vector<std::string> log;
    step->AddComponent<PressRecorder>()->log = &log;
    Down(centre);
    Up(centre);
    Down(centre);
    // Released off the box, so the handler still gets its up event, with the position of the
    // release, but no click.
    Up({20, 20});
    EXPECT_EQ(log, (std::vector<std::string>{"step:down@395", "step:up@395", "step:click@395", "step:down@395",
                                             "step:up@20"}));
}

// Boxes b, c and d are later siblings on the same spot and would each be in front of a. Since each
// is ruled out in its own way, the hit must fall through to a.
TEST_F(EventSystemTest, RaycastSkipsInactiveDisabledAndNonTargetGraphics) {
    GameObject* a = Box("a", {100, 100}, {0, 0});
    EXPECT_EQ(EventSystem::Raycast(centre, {790, 1136}), a);
    GameObject* b = Box("b", {100, 100}, {0, 0});
    b->GetComponent<Image>()->raycastTarget = false;
    GameObject* c = Box("c", {100, 100}, {0, 0});
    c->GetComponent<Image>()->SetEnabled(false);
    GameObject* d = Box("d", {100, 100}, {0, 0});
    d->SetActive(false);
    EXPECT_EQ(EventSystem::Raycast(centre, {790, 1136}), a);
    EXPECT_EQ(EventSystem::Raycast({10, 10}, {790, 1136}), nullptr);
    canvas->SetEnabled(false);
    EXPECT_EQ(EventSystem::Raycast(centre, {790, 1136}), nullptr);
}

// The doubled screen puts the button's centre at {790, 1136} with half extents of 200x100 pixels.
// A tap 190 right and 90 up hits only if that scale is applied, since the unscaled half extents
// are 100x50; 210 to the right misses.
TEST_F(EventSystemTest, PointerUsesTheAppsScreenSize) {
    // On a screen twice the reference, a 200x100 button covers 400x200 pixels.
    app.input().SetScreenSize(1580, 2272);
    MakeButton("play", {200, 100}, {0, 0});
    Tap({790 + 190, 1136 + 90});
    EXPECT_EQ(Take(), (std::vector<std::string>{"play:down", "play:click"}));
    Tap({790 + 210, 1136});
    EXPECT_TRUE(Take().empty());
}

// The recording listener was added first, so "play:down" is noted before the second listener
// destroys the button in the middle of its own event. The release must then cope with a pressed
// object that no longer exists, and gives no click.
TEST_F(EventSystemTest, ListenersMayDestroyTheButtonTheyRunFor) {
    Button* play = MakeButton("play", {200, 100}, {0, 0});
    play->onPointerDown.AddListener([this, play] { app.DestroyImmediate(&play->gameObject()); });
    Down(centre);
    Up(centre);
    EXPECT_EQ(Take(), std::vector<std::string>{"play:down"});
}

// A held arrow or d-pad direction walks the focus down a list: one move when it goes down, a
// pause, then a steady repeat until it comes up; a pad direction repeats like a key.
TEST_F(EventSystemTest, AHeldDirectionMovesTheFocusAgainAfterAPauseThenSteadily) {
    std::vector<GameObject*> rows;
    for (int i = 0; i < 8; ++i) rows.push_back(&MakeButton("row" + std::to_string(i), {300, 100}, {0, 450.0f - 130.0f * i})->gameObject());
    EventSystem* system = &EventSystem::Ensure();
    // Index of the focused row, or -1 when the focus is on none of them.
    const auto row = [&] {
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (system->focusedObject() == rows[i]) return static_cast<int>(i);
        return -1;
    };
    app.input().QueueKeyDown(Key::down);  // the first press only shows the focus, on the top row
    app.input().QueueKeyUp(Key::down);
    test::StepFrames(app, 1);
    ASSERT_EQ(row(), 0);

    app.input().QueueKeyDown(Key::down);
    test::StepFrames(app, 1);
    EXPECT_EQ(row(), 1) << "one move as the key goes down";
    test::StepSeconds(app, 0.3);
    EXPECT_EQ(row(), 1) << "then a pause";
    // About 0.64 s into the hold. A pause of 0.4 s and repeats 0.12 s apart give moves at 0.4,
    // 0.52 and 0.64 s, which takes the focus from row 1 to row 4.
    test::StepSeconds(app, 0.1 + 0.12 * 2);
    EXPECT_EQ(row(), 4) << "then a move every repeat interval";
    app.input().QueueKeyUp(Key::down);
    test::StepSeconds(app, 1.0);
    EXPECT_EQ(row(), 4) << "a released key stops";

    app.input().QueuePadButtonDown(PadButton::dpadUp);
    // One move at once and one repeat after the pause, so 4 goes to 3 and then 2; 0.45 s is too
    // short for a second repeat.
    test::StepSeconds(app, 0.45);
    EXPECT_EQ(row(), 2);
    app.input().QueuePadButtonUp(PadButton::dpadUp);
    test::StepFrames(app, 1);
}

// Compares addresses, so an event system rebuilt by the scene load would fail even if it behaved
// the same.
TEST_F(EventSystemTest, EnsureKeepsOneEventSystemAcrossSceneLoads) {
    EventSystem& first = EventSystem::Ensure();
    EXPECT_EQ(&EventSystem::Ensure(), &first);
    app.RegisterScene("next", [] {});
    app.LoadScene("next");
    test::StepFrames(app, 1);
    EXPECT_EQ(EventSystem::Instance(), &first);
}

}  // namespace
}  // namespace tw
