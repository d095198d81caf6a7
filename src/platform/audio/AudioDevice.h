#pragma once
// Where sound goes: a fixed set of channels for clips, plus one looping music slot. The
// engine talks to the device through this interface only; backends supply real output
// and NullAudioDevice keeps headless runs silent but honest about what would be playing.
#include <string_view>

#include "platform/audio/AudioClip.h"

namespace tw {

inline constexpr int kAudioChannels = 32;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // "null", "sdl", ...
    virtual std::string_view Name() const = 0;
    // Starts output; false means the device stays silent (calls are still accepted).
    virtual bool Open() = 0;
    virtual bool IsOpen() const = 0;
    // False for outputs that only keep time: clips for them need no samples.
    virtual bool NeedsSamples() const { return true; }
    // Offered each clip the cache makes: an output that keeps its own copy in its own format
    // says true, and the cache then lets go of the clip's samples (the output knows the clip
    // by its id from then on).
    virtual bool Keep(const AudioClip& /*clip*/) { return false; }

    // Channels are 0 .. kAudioChannels - 1; anything else is ignored. Playing on a channel
    // replaces what it played. Volume is 0..1; a pitch above 1 plays faster and higher.
    virtual void Play(int channel, const AudioClip& clip, float volume, float pitch, bool loop) = 0;
    // Sounding now: started, not finished, stopped or paused.
    virtual bool IsPlaying(int channel) const = 0;
    virtual void Stop(int channel) = 0;
    virtual void Pause(int channel) = 0;
    virtual void Resume(int channel) = 0;
    virtual void SetVolume(int channel, float volume) = 0;

    // The music slot always loops.
    virtual void PlayMusic(const AudioClip& clip, float volume, float pitch = 1.0f) = 0;
    virtual void PauseMusic() = 0;
    virtual void ResumeMusic() = 0;
    virtual void StopMusic() = 0;
    virtual void SetMusicVolume(float volume) = 0;
    virtual bool IsMusicPlaying() const = 0;
};

}  // namespace tw
