#pragma once
// Sound output through SDL_mixer, for windowed runs. Headless runs never call this and
// keep the silent NullAudioDevice.
#include <memory>

#include "platform/audio/AudioDevice.h"

namespace tw {

// Opens the desktop's sound output (44100 Hz stereo, kAudioChannels channels plus one for
// music). When there is no sound device, or it fails to open, writes one log line and
// returns a silent NullAudioDevice instead: the game goes on without sound.
std::unique_ptr<AudioDevice> OpenSdlAudioDevice();

// OpenSdlAudioDevice() installed as Audio(); false when the game runs silent.
bool InstallSdlAudio();

}  // namespace tw
