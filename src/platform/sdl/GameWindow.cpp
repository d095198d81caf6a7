#include "platform/sdl/GameWindow.h"

#include <SDL.h>

#include "platform/app/App.h"
#include "platform/audio/Audio.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/log/DevLog.h"
#include "platform/sdl/WindowedHost.h"
#include "platform/sound/SdlAudio.h"

namespace tw {

namespace {
// Keeps the sound device no longer than the window: the mixer closes before SDL does.
class GameWindow final : public Host {
public:
    GameWindow(std::unique_ptr<WindowedHost> window, std::function<void(const WindowPlace&)> keep)
        : window_(std::move(window)), keep_(std::move(keep)) {}
    ~GameWindow() override {
        if (keep_) keep_(window_->Place());
        SetAudioDevice(nullptr);
    }

    bool PumpEvents() override { return window_->PumpEvents(); }
    void Present() override {
        window_->Present();
        // The sound device opens once the splash is up: looking for one and opening it can
        // take a tenth of a second, which the first picture need not wait for. Clips loaded
        // silently until then get their sound when it opens.
        if (!soundOpened_ && window_->framesShown() > 0) {
            soundOpened_ = true;
            InstallSdlAudio();
        }
    }
    bool SaveScreenshot(const std::string& pngPath) override { return window_->SaveScreenshot(pngPath); }
    glm::ivec2 ScreenSize() const override { return window_->ScreenSize(); }
    bool IsHeadless() const override { return false; }
    std::string failure() const override { return window_->failure(); }

private:
    std::unique_ptr<WindowedHost> window_;
    std::function<void(const WindowPlace&)> keep_;
    bool soundOpened_ = false;
};
}  // namespace

std::unique_ptr<Host> OpenGameWindow(App& app, std::string& error, WindowMemory memory) {
    WindowedHost::Options options;
    options.place = memory.kept;
    auto window = WindowedHost::Open(app, options, error);
    if (!window) return nullptr;
    InstallDesktopServices(app, [](std::string text) { SDL_SetClipboardText(text.c_str()); },
                           [](std::string notice) { Log(notice); });
    return std::make_unique<GameWindow>(std::move(window), std::move(memory.keep));
}

}  // namespace tw
