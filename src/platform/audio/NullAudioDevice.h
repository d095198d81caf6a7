#pragma once
// The silent device of headless runs and tests. Nothing is heard, but every channel keeps
// what it would be playing and until when, measured on the running app's unscaled clock,
// so "is this channel still playing?" has the same answer as with real output.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace tw {

class NullAudioDevice final : public AudioDevice {
public:
    // Seconds on some clock; the default reads the running app's unscaled time.
    using ClockFn = std::function<double()>;
    explicit NullAudioDevice(ClockFn clock = {});

    std::string_view Name() const override { return "null"; }
    bool Open() override { return true; }
    bool IsOpen() const override { return true; }
    bool NeedsSamples() const override { return false; }

    void Play(int channel, const AudioClip& clip, float volume, float pitch, bool loop) override;
    bool IsPlaying(int channel) const override;
    void Stop(int channel) override;
    void Pause(int channel) override;
    void Resume(int channel) override;
    void SetVolume(int channel, float volume) override;

    void PlayMusic(const AudioClip& clip, float volume, float pitch = 1.0f) override;
    void PauseMusic() override;
    void ResumeMusic() override;
    void StopMusic() override;
    void SetMusicVolume(float volume) override;
    bool IsMusicPlaying() const override;

    // What a channel (or the music slot) holds, for tests and diagnostics.
    struct Slot {
        std::string clip;       // empty when nothing was started or it was stopped
        float volume = 0.0f;
        float pitch = 1.0f;
        bool loop = false;
        bool paused = false;
        double endsAt = 0.0;    // clock time the sound runs out (loops never do)
        double remaining = 0.0; // while paused: seconds left
        double startedAt = 0.0;
    };
    const Slot& Channel(int channel) const;
    const Slot& Music() const { return music_; }

    // The latest starts (at least the last kHistoryLength / 2), in order; channel -1 is the
    // music slot.
    struct Started {
        int channel = 0;
        std::string clip;
        float volume = 0.0f;
        float pitch = 1.0f;
        bool loop = false;
        double at = 0.0;
    };
    const std::vector<Started>& History() const { return history_; }
    void ClearHistory() { history_.clear(); }

    static constexpr std::size_t kHistoryLength = 512;

private:
    void Remember(Started started);
    double Now() const;
    bool Sounding(const Slot& slot) const;
    Slot* At(int channel);

    ClockFn clock_;
    std::array<Slot, kAudioChannels> channels_{};
    Slot music_;
    std::vector<Started> history_;
};

// Pitch is held to this range by every device (a resampled copy must stay a sane size).
float ClampPitch(float pitch);

}  // namespace tw
