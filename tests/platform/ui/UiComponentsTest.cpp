/*
 * Installs the UI into an app twice, then checks that widgets can be created by name, that one
 * event system exists and that the console callback opens a log console.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/app/App.h"
#include "platform/template/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/LogConsole.h"
#include "platform/ui/UiComponents.h"
#include "support/Frames.h"

namespace tw {
namespace {

TEST(UiComponentsTest, InstallMakesWidgetsNameableAndWiresTheConsole) {
    App app;
    InstallUi(app);
    InstallUi(app);  // twice is harmless: still one event system

    std::unique_ptr<Component> button = CreateComponent("Button");
    ASSERT_NE(button, nullptr);
    EXPECT_NE(dynamic_cast<Button*>(button.get()), nullptr);
    EXPECT_NE(dynamic_cast<GridLayoutGroup*>(CreateComponent("GridLayoutGroup").get()), nullptr);

    test::StepFrames(app, 1);
    EXPECT_EQ(app.FindObjectsOfType<EventSystem>(true).size(), 1u);
    // ASSERT ends the test here if the callback is unset, before the next line would call it.
    ASSERT_TRUE(app.services().toggleConsole);
    app.services().toggleConsole();
    EXPECT_NE(FindLogConsole(app), nullptr);
}

}  // namespace
}  // namespace tw
