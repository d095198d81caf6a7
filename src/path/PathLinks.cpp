/*
 * Forwards sound requests to the SoundManager found at the moment of the call, and reads the
 * effects switch from GameManager.
 */
#include "path/PathLinks.h"

#include "data/GameManager.h"

#include "audio/SoundManager.h"

namespace tw::path_links {

void PlaySound(const std::string& name, float volume, float pitch) {
    if (SoundManager* sound = SoundManager::Instance()) sound->Play(name, volume, pitch);
}

bool EffectsOn() { return GameManager::GetEffectActive(); }

}  // namespace tw::path_links
