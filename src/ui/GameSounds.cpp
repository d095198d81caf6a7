/*
 * Looks the sound manager up on each call; without one, nothing plays.
 */
#include "ui/GameSounds.h"

#include "audio/SoundManager.h"

namespace tw {

void PlaySound(std::string_view name) {
    if (SoundManager* sm = SoundManager::Instance()) sm->Play(std::string(name), sm->volume, 1.0f);
}

}  // namespace tw
