#pragma once
// The process-wide sound output and clip cache. Until a backend installs a real device the
// output is a NullAudioDevice, so headless runs and tests never open one. Main thread only.
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"

namespace tw {

AudioDevice& Audio();
// Replaces the output (none: back to a silent NullAudioDevice). What the old device was
// playing stops with it. Call with none before the audio library is shut down.
void SetAudioDevice(std::unique_ptr<AudioDevice> device);

// The clip named `name`: rendered from <assets>/sounds/<name>.json on first use and kept
// for the rest of the process (read again, into the same clip, when a later app has
// another asset folder). While the output is silent (NeedsSamples() false) the clip
// has its length but no samples; installing a real device renders it in place. A missing
// or broken recipe writes one log line and gives null (also on later calls, without
// another line).
AudioClip* LoadClip(const std::string& name);
// Files a clip made elsewhere under its own name; a clip already filed under that name is
// overwritten in place, so pointers to it stay valid.
AudioClip* AddClip(AudioClip clip);
// Forgets every clip (tests only: pointers handed out before become invalid).
void ClearClipCache();

// Channels are handed to audio sources for their whole life, so two sources never share
// one. -1 when all kAudioChannels are taken.
int AcquireAudioChannel();
void ReleaseAudioChannel(int channel);

}  // namespace tw
