#pragma once
// What drives the app's frames from outside: a real window, or nothing at all in headless
// runs. The scenario runner and the interactive game loop talk to the app through this.
#include <string>

#include <glm/vec2.hpp>

namespace tw {

class Host {
public:
    virtual ~Host() = default;
    // Feeds input, focus and window events into the app; false once the user closed it.
    virtual bool PumpEvents() = 0;
    // Draws the frame just stepped (and waits for vsync when a window has it).
    virtual void Present() = 0;
    // Writes the picture of the last presented frame as a 24-bit RGB PNG; false when this
    // host cannot make pictures.
    virtual bool SaveScreenshot(const std::string& pngPath) = 0;
    // The screen in pixels (a window's drawable size).
    virtual glm::ivec2 ScreenSize() const = 0;
    virtual bool IsHeadless() const = 0;
    // Why the host stopped the frames on its own (PumpEvents then returns false): a window
    // whose renderer could not finish starting after the first picture. Empty otherwise.
    virtual std::string failure() const { return {}; }
};

// No window, no pixels: the screen is the phone canvas the UI is designed for.
class HeadlessHost final : public Host {
public:
    bool PumpEvents() override { return true; }
    void Present() override {}
    bool SaveScreenshot(const std::string&) override { return false; }
    glm::ivec2 ScreenSize() const override { return {790, 1136}; }
    bool IsHeadless() const override { return true; }
};

}  // namespace tw
