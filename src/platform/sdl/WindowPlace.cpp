#include "platform/sdl/WindowPlace.h"

#include <algorithm>

namespace tw {

namespace {

constexpr int kSmallest = 200;  // below this the game cannot be played
constexpr int kGrip = 64;       // this much of the window on a screen lets the player reach it

int Overlap(int a0, int a1, int b0, int b1) { return std::max(0, std::min(a1, b1) - std::max(a0, b0)); }

bool Reachable(const WindowPlace& p, const ScreenArea& s) {
    // The top edge carries the title bar, so it must be on the screen, not only a corner.
    const bool topOnScreen = p.y >= s.y && p.y < s.y + s.height - kGrip / 2;
    return topOnScreen && Overlap(p.x, p.x + p.width, s.x, s.x + s.width) >= kGrip &&
           Overlap(p.y, p.y + p.height, s.y, s.y + s.height) >= kGrip;
}

}  // namespace

WindowPlace OntoAScreen(WindowPlace place, const std::vector<ScreenArea>& screens) {
    place.width = std::max(place.width, kSmallest);
    place.height = std::max(place.height, kSmallest);
    if (screens.empty()) return place;
    for (const ScreenArea& s : screens)
        if (Reachable(place, s)) return place;
    const ScreenArea& home = screens.front();
    place.width = std::min(place.width, std::max(kSmallest, home.width));
    place.height = std::min(place.height, std::max(kSmallest, home.height));
    place.x = home.x + (home.width - place.width) / 2;
    place.y = home.y + (home.height - place.height) / 2;
    return place;
}

}  // namespace tw
