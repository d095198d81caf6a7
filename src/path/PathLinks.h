#pragma once
// The few calls the path makes outside itself (the sound mixer, the effects switch), kept
// in one place so a scene without a mixer simply stays quiet.
#include <string>

namespace tw::path_links {

// Plays a sound with its own volume and pitch.
void PlaySound(const std::string& name, float volume, float pitch);
// Whether visual effects are switched on.
bool EffectsOn();

}  // namespace tw::path_links
