#pragma once
// The menus' one-line way to play a named sound at the mixer's current volume, pitch 1.
#include <string_view>

namespace tw {

void PlaySound(std::string_view name);

}  // namespace tw
