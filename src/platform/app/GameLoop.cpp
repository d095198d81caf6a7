#include "platform/app/GameLoop.h"

#include <algorithm>
#include <chrono>

#include "platform/app/App.h"
#include "platform/app/Host.h"

namespace tw {

int RunGameLoop(App& app, Host& host) {
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    while (!app.quitRequested()) {
        if (!host.PumpEvents()) break;
        const auto now = clock::now();
        // A long stall (a dragged window, a debugger) is one slow frame, not a burst of them.
        const float dt = std::clamp(std::chrono::duration<float>(now - last).count(), 0.0f, 0.1f);
        last = now;
        const glm::ivec2 size = host.ScreenSize();
        app.input().SetScreenSize(size.x, size.y);
        app.Step(dt);
        // The developer's key for the log console.
        if (app.input().GetKeyDown(Key::backquote) && app.services().toggleConsole) app.services().toggleConsole();
        host.Present();
    }
    return 0;
}

}  // namespace tw
