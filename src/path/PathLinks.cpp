#include "path/PathLinks.h"

#include "data/GameManager.h"

// The mixer is built alongside the path; until it is in the tree its calls are skipped here.
#if __has_include("audio/SoundManager.h")
#include "audio/SoundManager.h"
#define TW_PATH_HAS_SOUND 1
#endif

namespace tw::path_links {

void PlaySound([[maybe_unused]] const std::string& name, [[maybe_unused]] float volume,
               [[maybe_unused]] float pitch) {
#ifdef TW_PATH_HAS_SOUND
    if (SoundManager* sound = SoundManager::Instance()) sound->Play(name, volume, pitch);
#endif
}

bool EffectsOn() { return GameManager::GetEffectActive(); }

}  // namespace tw::path_links
