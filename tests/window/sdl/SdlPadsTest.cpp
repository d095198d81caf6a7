// A virtual game controller (SDL's own) plugged in, pressed and pulled out, read through the
// pads the window opens: the app's input sees its buttons by place, and the pad going away.
#include "platform/sdl/SdlPads.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <utility>

#include "platform/input/Input.h"

namespace tw {
namespace {

class SdlPadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        pads_ = std::make_unique<SdlPads>(input_);
        if (!pads_->ok()) GTEST_SKIP() << "no game-controller support here";
    }
    void TearDown() override {
        if (device_ >= 0) SDL_JoystickDetachVirtual(device_);
        Pump();
        joystick_ = nullptr;
        pads_.reset();
    }

    // Plugs in a pad with every controller button; SDL's own mapping makes it a game controller.
    void Plug() {
        device_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                            SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(device_, 0) << SDL_GetError();
        Pump();
        joystick_ = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device_));
        ASSERT_NE(joystick_, nullptr) << "the pad was not opened when it came";
    }
    void Unplug() {
        SDL_JoystickDetachVirtual(device_);
        device_ = -1;
        joystick_ = nullptr;
        Pump();
    }
    void Set(SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
        Pump();
    }
    // Hands SDL's events to the pads and starts the next frame of input.
    void Pump() {
        SDL_JoystickUpdate();
        SDL_Event e;
        while (SDL_PollEvent(&e)) pads_->Handle(e);
        input_.BeginFrame();
    }

    Input input_;
    std::unique_ptr<SdlPads> pads_;
    int device_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

TEST_F(SdlPadsTest, ButtonsArriveByPlace) {
    Plug();
    EXPECT_EQ(input_.padsConnected(), 1);
    const std::pair<SDL_GameControllerButton, PadButton> cases[] = {
        {SDL_CONTROLLER_BUTTON_A, PadButton::a},
        {SDL_CONTROLLER_BUTTON_B, PadButton::b},
        {SDL_CONTROLLER_BUTTON_X, PadButton::x},
        {SDL_CONTROLLER_BUTTON_START, PadButton::start},
        {SDL_CONTROLLER_BUTTON_BACK, PadButton::back},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::leftShoulder},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::rightShoulder},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::dpadDown},
    };
    for (const auto& [sdl, pad] : cases) {
        Set(sdl, true);
        EXPECT_TRUE(input_.GetPadButtonDown(pad)) << static_cast<int>(pad);
        Pump();
        EXPECT_FALSE(input_.GetPadButtonDown(pad)) << "a held button counts once";
        EXPECT_TRUE(input_.GetPadButton(pad));
        Set(sdl, false);
        EXPECT_FALSE(input_.GetPadButton(pad));
    }
}

TEST_F(SdlPadsTest, UnpluggingIsSeenOnceAndLetsGoOfHeldButtons) {
    Plug();
    Set(SDL_CONTROLLER_BUTTON_A, true);
    Unplug();
    EXPECT_TRUE(input_.PadUnplugged());
    EXPECT_FALSE(input_.GetPadButton(PadButton::a));
    EXPECT_EQ(input_.padsConnected(), 0);
    Pump();
    EXPECT_FALSE(input_.PadUnplugged());
    Plug();  // hot-plugged again, it works again with no set-up
    Set(SDL_CONTROLLER_BUTTON_X, true);
    EXPECT_TRUE(input_.GetPadButtonDown(PadButton::x));
}

}  // namespace
}  // namespace tw
