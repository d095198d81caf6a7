/*
 * Playback is pure bookkeeping: starting a sound fills a slot with its name, volume, pitch and the
 * clock time it runs out, and Sounding compares that time with Now whenever someone asks. Nothing
 * ticks or expires, so a finished slot keeps its contents until Stop or the next start. Channels
 * and music share the same slot type and rule, and each start also goes into the history.
 */
#include "platform/audio/NullAudioDevice.h"

#include <algorithm>
#include <cmath>

#include "platform/app/App.h"

namespace tw {

// The sign is dropped, so -2 gives 2. Zero and NaN both fail the test and take the floor of 1/16,
// so Play can divide by the result.
float ClampPitch(float pitch) {
    if (!(std::fabs(pitch) > 0.0f)) return 1.0f / 16.0f;
    return std::clamp(std::fabs(pitch), 1.0f / 16.0f, 16.0f);
}

NullAudioDevice::NullAudioDevice(ClockFn clock) : clock_(std::move(clock)) {}

// With neither a clock nor a running app, time stands still at 0.
double NullAudioDevice::Now() const {
    if (clock_) return clock_();
    App* app = App::TryCurrent();
    return app ? app->clock().unscaledTime : 0.0;
}

bool NullAudioDevice::Sounding(const Slot& slot) const {
    if (slot.clip.empty() || slot.paused) return false;
    const double now = Now();
    if (now < slot.startedAt) return false;  // a new clock: whatever played before is over
    return slot.loop || now < slot.endsAt;
}

NullAudioDevice::Slot* NullAudioDevice::At(int channel) {
    if (channel < 0 || channel >= kAudioChannels) return nullptr;
    return &channels_[static_cast<std::size_t>(channel)];
}

const NullAudioDevice::Slot& NullAudioDevice::Channel(int channel) const {
    static const Slot none;
    if (channel < 0 || channel >= kAudioChannels) return none;
    return channels_[static_cast<std::size_t>(channel)];
}

void NullAudioDevice::Play(int channel, const AudioClip& clip, float volume, float pitch, bool loop) {
    Slot* slot = At(channel);
    if (!slot) return;
    // Pitch scales the duration: a 3 s clip at pitch 2 ends 1.5 s from now. An unnamed clip gets a
    // placeholder because an empty name marks a free slot.
    const double now = Now();
    const float p = ClampPitch(pitch);
    *slot = Slot{clip.name.empty() ? "(unnamed)" : clip.name, std::clamp(volume, 0.0f, 1.0f), p, loop, false,
                 now + clip.length() / p, 0.0, now};
    Remember({channel, slot->clip, slot->volume, p, loop, now});
}

bool NullAudioDevice::IsPlaying(int channel) const {
    if (channel < 0 || channel >= kAudioChannels) return false;
    return Sounding(channels_[static_cast<std::size_t>(channel)]);
}

void NullAudioDevice::Stop(int channel) {
    if (Slot* slot = At(channel)) *slot = Slot{};
}

void NullAudioDevice::Pause(int channel) {
    Slot* slot = At(channel);
    // A paused slot does not count as sounding, so a second Pause cannot overwrite the time left.
    if (!slot || !Sounding(*slot)) return;
    slot->paused = true;
    slot->remaining = slot->endsAt - Now();
}

void NullAudioDevice::Resume(int channel) {
    Slot* slot = At(channel);
    if (!slot || !slot->paused) return;
    slot->paused = false;
    slot->endsAt = Now() + slot->remaining;
}

void NullAudioDevice::SetVolume(int channel, float volume) {
    if (Slot* slot = At(channel)) slot->volume = std::clamp(volume, 0.0f, 1.0f);
}

void NullAudioDevice::PlayMusic(const AudioClip& clip, float volume, float pitch) {
    const double now = Now();
    const float p = ClampPitch(pitch);
    // The end time is a dummy: Sounding ignores it for loops, which is why pausing music saves no
    // remaining time.
    music_ = Slot{clip.name.empty() ? "(unnamed)" : clip.name, std::clamp(volume, 0.0f, 1.0f), p, true, false, now, 0.0, now};
    Remember({-1, music_.clip, music_.volume, p, true, now});
}

void NullAudioDevice::PauseMusic() {
    if (!music_.clip.empty()) music_.paused = true;
}

void NullAudioDevice::ResumeMusic() { music_.paused = false; }

void NullAudioDevice::StopMusic() { music_ = Slot{}; }

void NullAudioDevice::SetMusicVolume(float volume) { music_.volume = std::clamp(volume, 0.0f, 1.0f); }

bool NullAudioDevice::IsMusicPlaying() const { return Sounding(music_); }

// A long headless session starts sounds for hours; only the latest are kept.
void NullAudioDevice::Remember(Started started) {
    // Erasing 256 entries at once means the vector is shifted once per 256 starts, not on each
    // one.
    if (history_.size() >= kHistoryLength) history_.erase(history_.begin(), history_.begin() + kHistoryLength / 2);
    history_.push_back(std::move(started));
}

}  // namespace tw
