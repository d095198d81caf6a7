#pragma once
// Where the window is and how big, as kept across launches. Plain data, so the rule that
// brings a window back onto a screen can be tested without one.
#include <vector>

namespace tw {

struct WindowPlace {
    int x = 0, y = 0;            // top left, in desktop points
    int width = 540, height = 960;
    bool fullscreen = false;
};

struct ScreenArea {
    int x = 0, y = 0, width = 0, height = 0;
};

// The place itself when enough of it lies on one of the screens to grab and move it;
// otherwise centred on the first screen (a monitor unplugged since, a changed layout), shrunk
// to fit it. A size below the smallest usable one is raised to it. No screens: unchanged.
WindowPlace OntoAScreen(WindowPlace place, const std::vector<ScreenArea>& screens);

}  // namespace tw
