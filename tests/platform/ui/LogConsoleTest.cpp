/*
 * Checks an on-screen console that shows the newest log lines over the game. Installing it only
 * hooks up the toggle service; the console object is built by the first toggle and from then on
 * hidden or shown. The tests read its text directly and also look at the collected draw list,
 * which tells whether it is visible and what is drawn last. A separate test covers the pure
 * function that cuts a list of entries down to its last display lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/App.h"
#include "platform/ui/Button.h"
#include "platform/ui/LogConsole.h"
#include "platform/ui/UiDraw.h"
#include "platform/ui/UiTestSupport.h"

namespace tw {
namespace {

class LogConsoleTest : public test::UiTest {
protected:
    std::string ConsoleText() {
        LogConsole* console = FindLogConsole(app);
        return console && console->text_lines ? console->text_lines->text : "<none>";
    }
};

TEST_F(LogConsoleTest, FirstToggleBuildsItShowingTheNewestLinesAtTheBottom) {
    InstallLogConsole(app);
    EXPECT_EQ(FindLogConsole(app), nullptr);
    // Logged before the console exists, so the first toggle has to fill it from lines kept
    // elsewhere.
    for (int i = 0; i < 50; ++i) Log("line " + std::to_string(i));
    app.services().toggleConsole();
    ASSERT_NE(FindLogConsole(app), nullptr);

    std::string expected;
    // Of the 50 lines the newest 40 are shown, 10 to 49, with a line break before all but the
    // first.
    for (int i = 10; i < 50; ++i) expected += (i > 10 ? "\n" : "") + ("line " + std::to_string(i));
    EXPECT_EQ(ConsoleText(), expected);

    Log("<size=90>late</size>");
    test::StepFrames(app, 1);
    EXPECT_EQ(ConsoleText().substr(ConsoleText().rfind('\n') + 1), "<size=90>late</size>");
    EXPECT_EQ(ConsoleText().substr(0, 8), "line 11\n");

    // Drawn last, over everything, and shown as written.
    const UiDrawList list = CollectUiDrawList({790, 1136});
    ASSERT_FALSE(list.items.empty());
    const UiDrawItem& last = list.items.back();
    EXPECT_EQ(last.kind, UiDrawKind::text);
    EXPECT_EQ(last.runs.back().text, "<size=90>late</size>");
    EXPECT_EQ(last.alignment, TextAnchor::lowerLeft);
}

TEST_F(LogConsoleTest, SecondToggleHidesItAndItSurvivesSceneLoads) {
    InstallLogConsole(app);
    app.services().toggleConsole();
    app.RegisterScene("play", [] {});
    app.LoadScene("play");
    test::StepFrames(app, 1);
    ASSERT_NE(FindLogConsole(app), nullptr);
    Log("after the load");
    test::StepFrames(app, 1);
    EXPECT_NE(ConsoleText().find("after the load"), std::string::npos);

    // Returns whether the console is visible after the call: false now that it hides, true on the
    // next toggle.
    EXPECT_FALSE(ToggleLogConsole(app));
    EXPECT_TRUE(CollectUiDrawList({790, 1136}).items.empty());  // the scene's canvas went with its scene
    EXPECT_TRUE(ToggleLogConsole(app));
    EXPECT_FALSE(CollectUiDrawList({790, 1136}).items.empty());
}

TEST_F(LogConsoleTest, ThePointerReachesTheGameUnderIt) {
    int clicks = 0;
    Box("play", {200, 100})->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    InstallLogConsole(app);
    app.services().toggleConsole();
    Tap({395, 568});
    EXPECT_EQ(clicks, 1);
}

TEST(LogConsoleTailTest, CountsDisplayLinesOfMultiLineEntries) {
    struct Case {
        std::vector<std::string> entries;
        int lines;
        std::string expected;
    };
    for (const Case& c : {
             // Lines are counted after splitting entries at their breaks, so a cut may fall inside
             // an entry: the last 2 lines of "a", "b\nc", "d" are "c\nd". An empty entry takes a
             // line of its own, and a limit of 0 gives an empty text.
             Case{{}, 40, ""},
             Case{{"a", "b"}, 40, "a\nb"},
             Case{{"a", "MainPanel.PlayGame()\nplayCount: 1"}, 2, "MainPanel.PlayGame()\nplayCount: 1"},
             Case{{"a", "b\nc", "d"}, 2, "c\nd"},
             Case{{"a", "", "b"}, 3, "a\n\nb"},
             Case{{"a"}, 0, ""},
         }) {
        EXPECT_EQ(LogConsole::Tail(c.entries, c.lines), c.expected) << c.lines;
    }
}

}  // namespace
}  // namespace tw
