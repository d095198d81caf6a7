/*
 * Checks the flat list of draw items that a canvas tree is turned into for one screen size.
 * Canvases are put in order first, then their objects are walked parent before child. Along the
 * way sizes are scaled to pixels, group alpha is multiplied in, and hidden objects are dropped.
 * The later tests cover text: a label keeps its parsed runs between calls and shares them with
 * collected lists, so reuse must not alter a list someone still holds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Graphic.h"
#include "platform/ui/UiDraw.h"
#include "platform/ui/UiTestSupport.h"

namespace tw {
namespace {

using test::Rect;

class UiDrawTest : public test::UiTest {
protected:
    // Makes a 100 by 100 unit image at its parent's centre; a null parent means the fixture's
    // canvas.
    Image* Colored(const std::string& name, Color c, GameObject* parent = nullptr) {
        auto* image = Box(name, {100, 100}, {0, 0}, parent)->GetComponent<Image>();
        image->color = c;
        return image;
    }
    // The red channel of every item names it in these tests.
    static std::vector<float> Reds(const UiDrawList& list) {
        std::vector<float> out;
        for (const UiDrawItem& item : list.items) out.push_back(item.color.r);
        return out;
    }
};

TEST_F(UiDrawTest, ItemsComeBackToFrontAcrossCanvasesAndScenes) {
    Image* parent = Colored("parent", {0.1f, 0, 0, 1});
    Colored("child", {0.2f, 0, 0, 1}, &parent->gameObject());
    Colored("sibling", {0.3f, 0, 0, 1});

    GameObject* top = app.CreateObject("top");
    top->AddComponent<Canvas>()->sortingOrder = 10;
    Colored("onTop", {0.9f, 0, 0, 1}, top);
    GameObject* under = app.CreateObject("under");
    under->AddComponent<Canvas>()->sortingOrder = -10;
    Colored("under", {0.05f, 0, 0, 1}, under);

    // Kept across scene loads but at the same order as the scene's canvas: behind it.
    GameObject* kept = app.CreateObject("kept");
    // No sortingOrder is set, so this canvas ties with the fixture's. It was created later, so
    // creation order alone would put its 0.07 after 0.3 and not before 0.1.
    kept->AddComponent<Canvas>();
    Colored("kept", {0.07f, 0, 0, 1}, kept);
    app.DontDestroyOnLoad(kept);

    // Order -10 comes first, then the two canvases that tie, then order 10. Within the fixture's
    // canvas the child (0.2) follows its parent (0.1) and precedes the parent's sibling (0.3).
    EXPECT_EQ(Reds(CollectUiDrawList({790, 1136})), (std::vector<float>{0.05f, 0.07f, 0.1f, 0.2f, 0.3f, 0.9f}));
}

TEST_F(UiDrawTest, GroupAlphaMultipliesDownAndHiddenThingsAreLeftOut) {
    Colored("plain", {0.1f, 0, 0, 0.8f});
    GameObject* panel = &Colored("panel", {0.2f, 0, 0, 0.8f})->gameObject();
    // The group also fades the image on its own object, not just the children: the panel's 0.8
    // becomes 0.4.
    panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* inner = app.CreateObject("inner", panel);
    inner->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Colored("deep", {0.3f, 0, 0, 1}, inner);
    Colored("off", {0.4f, 0, 0, 1}, inner)->gameObject().SetActive(false);
    Colored("disabled", {0.5f, 0, 0, 1}, inner)->SetEnabled(false);
    // Fully transparent, so it is left out just like the inactive object and the disabled image.
    // Three of the six images remain.
    Colored("clear", {0.6f, 0, 0, 0}, inner);

    const UiDrawList list = CollectUiDrawList({790, 1136});
    ASSERT_EQ(list.items.size(), 3u);
    EXPECT_FLOAT_EQ(list.items[0].color.a, 0.8f);
    EXPECT_FLOAT_EQ(list.items[1].color.a, 0.4f);   // 0.8 * 0.5
    EXPECT_FLOAT_EQ(list.items[2].color.a, 0.25f);  // 1 * 0.5 * 0.5

    // A zero alpha on the outer group hides the panel and all below it, which leaves only "plain".
    panel->GetComponent<CanvasGroup>()->alpha = 0.0f;
    EXPECT_EQ(CollectUiDrawList({790, 1136}).items.size(), 1u);
}

TEST_F(UiDrawTest, ImageKindsAndShadowAreScaledToPixels) {
    app.input().SetScreenSize(1580, 2272);
    Image* rounded = Colored("rounded", Color::White());
    rounded->cornerRadius = 12;
    rounded->shadow = true;
    rounded->shadowOffset = {0, -4};
    Image* sprite = Colored("sprite", Color::White());
    sprite->sprite = "sprites/coin.png";
    sprite->cornerRadius = 12;  // a sprite is drawn as itself

    // This is twice the reference in both directions, so the scale is 2: radius 12 becomes 24, and
    // the 200-pixel box around the centre (790, 1136) starts at (690, 1036).
    const UiDrawList list = CollectUiDrawList({1580, 2272});
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_EQ(list.items[0].kind, UiDrawKind::rounded);
    EXPECT_FLOAT_EQ(list.items[0].cornerRadius, 24.0f);
    EXPECT_TRUE(list.items[0].shadow);
    EXPECT_EQ(list.items[0].shadowOffset, glm::vec2(0, -8));
    EXPECT_EQ(list.items[0].rect, (UiRect{690, 1036, 200, 200}));
    EXPECT_EQ(list.items[1].kind, UiDrawKind::sprite);
    EXPECT_EQ(list.items[1].sprite, "sprites/coin.png");
}

TEST_F(UiDrawTest, TextRunsAreScaledByTheCanvasAndFadeWithTheirGroup) {
    GameObject* label = app.CreateObject("text_bestscore", canvasObject);
    Rect(label, {400, 100});
    label->AddComponent<CanvasGroup>()->alpha = 0.5f;
    auto* text = label->AddComponent<Text>();
    // Three runs: "TOP", the space outside any tag, and "12". Doubled, the tag sizes 50 and 70
    // become 100 and 140, and the untagged space takes 40 * 2 = 80.
    text->text = "<size=50>TOP</size> <size=70><color=#FFC600>12</color></size>";
    text->fontSize = 40;
    text->alignment = TextAnchor::middleCenter;
    auto* outline = label->AddComponent<Outline>();
    outline->effectDistance = {2, -2};

    const UiDrawList list = CollectUiDrawList({1580, 2272});  // two pixels per unit
    ASSERT_EQ(list.items.size(), 1u);
    const UiDrawItem& item = list.items[0];
    EXPECT_EQ(item.kind, UiDrawKind::text);
    EXPECT_EQ(item.alignment, TextAnchor::middleCenter);
    ASSERT_EQ(item.runs.size(), 3u);
    EXPECT_EQ(item.runs[0].text, "TOP");
    EXPECT_FLOAT_EQ(item.runs[0].size, 100.0f);
    EXPECT_FLOAT_EQ(item.runs[1].size, 80.0f);  // the space between, at the label's size
    EXPECT_FLOAT_EQ(item.runs[2].size, 140.0f);
    EXPECT_FLOAT_EQ(item.runs[0].color.a, 0.5f);
    EXPECT_FLOAT_EQ(item.runs[2].color.a, 0.5f);
    // 198 is the C6 in the tag's colour. The group changes alpha only, so the green channel is
    // untouched.
    EXPECT_FLOAT_EQ(item.runs[2].color.g, 198.0f / 255.0f);
    EXPECT_TRUE(item.outline);
    EXPECT_EQ(item.outlineDistance, glm::vec2(4, -4));
    EXPECT_FLOAT_EQ(item.outlineColor.a, 0.25f);
}

TEST_F(UiDrawTest, PlainTextKeepsTagsAndBreaksLines) {
    GameObject* label = app.CreateObject("log", canvasObject);
    Rect(label, {400, 100});
    auto* text = label->AddComponent<Text>();
    text->text = "a <b\nc";
    text->supportRichText = false;
    // Held as a vector of its own, because its size and colour are still needed below after the
    // label's text has been replaced.
    const std::vector<TextRun> runs = text->Runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "a <b");
    EXPECT_EQ(runs[1].text, "c");
    EXPECT_EQ(runs[1].line, 1);

    // Fewer lines, then more again: the runs written over are exactly the new text's.
    text->text = "z";
    EXPECT_EQ(text->Runs(), (std::vector<TextRun>{{"z", runs[0].size, runs[0].color, 0}}));
    // The run count goes from two to one, to three and then to zero, so a leftover or missing run
    // would show at one of these steps.
    text->text = "p\nq\nr";
    const std::vector<TextRun> three = text->Runs();
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three[0].text, "p");
    EXPECT_EQ(three[2].text, "r");
    EXPECT_EQ(three[2].line, 2);
    text->text = "";
    EXPECT_TRUE(text->Runs().empty());
}

// The label keeps its runs between frames: every change that shows must still reach them,
// and a list already collected keeps what it showed.
TEST_F(UiDrawTest, KeptRunsFollowEveryChangeOfTheLabel) {
    // The change gets scale and alpha by reference, so a case can alter the arguments of the next
    // call as well as the label itself.
    struct Case {
        const char* what;
        void (*change)(Text&, float& scale, float& alpha);
    };
    const Case cases[] = {
        {"text", [](Text& t, float&, float&) { t.text = "<size=30>9</size> left"; }},
        {"font size", [](Text& t, float&, float&) { t.fontSize = 22; }},
        {"colour", [](Text& t, float&, float&) { t.color = {0.2f, 0.4f, 0.6f, 1.0f}; }},
        {"label alpha", [](Text& t, float&, float&) { t.color.a = 0.25f; }},
        {"markup off", [](Text& t, float&, float&) { t.supportRichText = false; }},
        {"scale", [](Text&, float& scale, float&) { scale = 3.0f; }},
        {"group fade", [](Text&, float&, float& alpha) { alpha = 0.1f; }},
    };
    for (const Case& c : cases) {
        GameObject* label = app.CreateObject(c.what, canvasObject);
        auto* text = label->AddComponent<Text>();
        text->text = "<color=#FFC600>12</color> coins";
        text->fontSize = 40;
        float scale = 2.0f, alpha = 0.5f;
        // Held across the change on purpose: while this handle lives, the label may not write new
        // runs over the ones it refers to. The deep copy on the next line records what they looked
        // like.
        const SharedRuns before = text->SharedRunsAt(scale, alpha);
        const std::vector<TextRun> shown = before.list();
        c.change(*text, scale, alpha);

        // A new label with the same settings has no kept runs, so its answer shows what the
        // changed label should give.
        GameObject* fresh = app.CreateObject("fresh", canvasObject);
        auto* same = fresh->AddComponent<Text>();
        same->text = text->text;
        same->fontSize = text->fontSize;
        same->color = text->color;
        same->supportRichText = text->supportRichText;
        EXPECT_EQ(text->SharedRunsAt(scale, alpha).list(), same->SharedRunsAt(scale, alpha).list()) << c.what;
        // Guards the case itself: if a change made no visible difference, the comparison above
        // would pass even with stale runs.
        EXPECT_NE(text->SharedRunsAt(scale, alpha).list(), shown) << c.what;
        EXPECT_EQ(before.list(), shown) << c.what << ": a collected list changed under its drawer";
    }
}

// Once nothing holds the old runs, a fade restyles them where they are.
TEST_F(UiDrawTest, AFadingLabelReusesItsRuns) {
    GameObject* label = app.CreateObject("fading", canvasObject);
    auto* text = label->AddComponent<Text>();
    text->text = "<size=50>TOP</size> 12";
    // Only the address is kept, not a SharedRuns handle, so nothing holds the runs when the next
    // call restyles them. With a handle alive, as in the test above, the old runs would have to
    // stay as they were.
    const TextRun* first = &text->SharedRunsAt(1.0f, 1.0f).front();
    const SharedRuns faded = text->SharedRunsAt(1.0f, 0.5f);
    EXPECT_EQ(&faded.front(), first);
    EXPECT_FLOAT_EQ(faded[0].color.a, 0.5f);
}

TEST_F(UiDrawTest, WideWindowsClipToTheCanvasColumn) {
    Colored("wide", Color::White());
    const UiDrawList wide = CollectUiDrawList({1280, 720});
    ASSERT_EQ(wide.items.size(), 1u);
    // The clip is the same 501-pixel column that the canvas layout uses at this window size. On a
    // screen of the reference shape the items carry a default UiRect instead.
    EXPECT_EQ(wide.items[0].clip, (UiRect{389, 0, 501, 720}));
    const UiDrawList phone = CollectUiDrawList({790, 1136});
    EXPECT_EQ(phone.items[0].clip, UiRect{});
}

TEST_F(UiDrawTest, NothingIsDrawnWithoutAnActiveCanvas) {
    Colored("box", Color::White());
    canvasObject->SetActive(false);
    EXPECT_TRUE(CollectUiDrawList({790, 1136}).items.empty());
    // Switched back on so that the second check depends on the disabled Canvas component alone.
    canvasObject->SetActive(true);
    canvas->SetEnabled(false);
    EXPECT_TRUE(CollectUiDrawList({790, 1136}).items.empty());
}

}  // namespace
}  // namespace tw
