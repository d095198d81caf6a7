// The whole game in a real window worked with a game controller alone: SDL's virtual
// joystick is plugged in, its d-pad and A take the title's focus to PLAY and press it, its
// buttons play the run, Start pauses it and B leaves the settings, as a player's pad would.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "core/GameSetup.h"
#include "e2e/RunnerSupport.h"
#include "platform/app/App.h"
#include "platform/runner/ScenarioRunner.h"
#include "platform/sdl/GameWindow.h"

namespace tw {
namespace {

using nlohmann::json;

class VirtualPadGame : public ::testing::Test {
protected:
    void SetUp() override {
        // Under Xvfb the window may never have the focus; the pad must still be heard.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        AppConfig config;
        config.seed = 7;
        config.dataDir = (tmp_.path() / "d").string();
        std::filesystem::create_directories(config.dataDir);
        app_ = std::make_unique<App>(config);
        std::filesystem::create_directories(app_->temporaryCachePath());
        RegisterGame(*app_);
        std::string problem;
        window_ = OpenGameWindow(*app_, problem);
        if (!window_) GTEST_SKIP() << "no window here: " << problem;
        runner_ = std::make_unique<ScenarioRunner>(*app_, *window_, out_, GameScriptWords());
        app_->LoadScene(app_->config().firstScene);
        device_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                            SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(device_, 0) << SDL_GetError();
        Run("ready\nframes 2");
        joystick_ = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device_));
        ASSERT_NE(joystick_, nullptr);
    }
    void TearDown() override {
        if (device_ >= 0) SDL_JoystickDetachVirtual(device_);
        runner_.reset();
        window_.reset();
        app_.reset();
    }

    void Run(const std::string& lines) {
        std::istringstream in(lines);
        for (std::string line; std::getline(in, line);) ASSERT_FALSE(runner_->Execute(line).has_value()) << line;
    }
    // The pad's button goes down for a frame and comes up again.
    void Press(SDL_GameControllerButton button) {
        SDL_JoystickSetVirtualButton(joystick_, button, 1);
        Run("frames 2");
        SDL_JoystickSetVirtualButton(joystick_, button, 0);
        Run("frames 2");
    }
    json Dump() {
        out_.str("");
        Run("dump");
        return json::parse(out_.str(), nullptr, false);
    }

    test::ScratchFolder tmp_;
    std::ostringstream out_;
    std::unique_ptr<App> app_;
    std::unique_ptr<Host> window_;
    std::unique_ptr<ScenarioRunner> runner_;
    int device_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

TEST_F(VirtualPadGame, PlaysARunAndWorksTheMenus) {
    Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(Dump()["focus"], "MainPanel.button_play") << "the d-pad shows the focus on PLAY";
    Press(SDL_CONTROLLER_BUTTON_A);
    Run("wait 0.7");
    EXPECT_EQ(Dump()["state"], "ready") << "A pressed PLAY";

    Press(SDL_CONTROLLER_BUTTON_A);
    Run("wait 0.8");
    Press(SDL_CONTROLLER_BUTTON_X);
    Run("wait 0.8");
    json d = Dump();
    EXPECT_EQ(d["champion"]["origin"], json::array({3, 0})) << "A stepped and X jumped";
    EXPECT_TRUE(d["focus"].is_null());

    Press(SDL_CONTROLLER_BUTTON_START);
    d = Dump();
    EXPECT_EQ(d["state"], "pause");
    Press(SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(Dump()["focus"], "PausePanel.button_resume");
    Press(SDL_CONTROLLER_BUTTON_A);
    Run("wait 4");
    EXPECT_EQ(Dump()["state"], "play") << "A resumed the run";
}

TEST_F(VirtualPadGame, BLeavesTheSettingsOpenedWithThePad) {
    Press(SDL_CONTROLLER_BUTTON_DPAD_UP);
    json d = Dump();
    // Up from PLAY through the title's buttons, until the extra buttons' toggle has the focus.
    for (int i = 0; i < 8 && d["focus"] != "MainPanel.button_more"; ++i) {
        Press(SDL_CONTROLLER_BUTTON_DPAD_UP);
        d = Dump();
    }
    ASSERT_EQ(d["focus"], "MainPanel.button_more");
    Press(SDL_CONTROLLER_BUTTON_A);
    Run("wait 0.3");
    for (int i = 0; i < 8 && d["focus"] != "MainPanel.button_setting"; ++i) {
        Press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
        d = Dump();
    }
    ASSERT_EQ(d["focus"], "MainPanel.button_setting");
    Press(SDL_CONTROLLER_BUTTON_A);
    Run("wait 0.7");
    d = Dump();
    EXPECT_EQ(d["state"], "setting");
    EXPECT_EQ(d["focus"].get<std::string>().rfind("SettingPanel.", 0), 0u) << d["focus"];
    Press(SDL_CONTROLLER_BUTTON_B);
    Run("wait 0.7");
    EXPECT_EQ(Dump()["state"], "main");
}

}  // namespace
}  // namespace tw
