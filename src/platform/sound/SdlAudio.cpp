#include "platform/sound/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/log/DevLog.h"

namespace tw {

namespace {

constexpr int kMusicChannel = kAudioChannels;  // one channel past the clips' set
constexpr int kBufferFrames = 1024;

int MixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// A clip in the device's own format, resampled for one pitch.
struct Converted {
    std::vector<Uint8> data;
    Mix_Chunk* chunk = nullptr;
};

class SdlAudioDevice final : public AudioDevice {
public:
    SdlAudioDevice() = default;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;
    ~SdlAudioDevice() override { Close(); }

    std::string_view Name() const override { return "sdl"; }
    const std::string& failure() const { return failure_; }

    bool Open() override {
        if (open_) return true;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Fail(SDL_GetError());
        subsystem_ = true;
        if (Mix_OpenAudio(kAudioSampleRate, AUDIO_S16SYS, 2, kBufferFrames) != 0) return Fail(Mix_GetError());
        mixer_ = true;
        if (Mix_QuerySpec(&rate_, &format_, &channels_) == 0) return Fail(Mix_GetError());
        if (Mix_AllocateChannels(kAudioChannels + 1) < kAudioChannels + 1) return Fail("too few mixer channels");
        open_ = true;
        return true;
    }
    bool IsOpen() const override { return open_; }

    void Play(int channel, const AudioClip& clip, float volume, float pitch, bool loop) override {
        if (!Valid(channel)) return;
        Start(channel, clip, volume, pitch, loop ? -1 : 0);
    }
    bool IsPlaying(int channel) const override {
        return Valid(channel) && Mix_Playing(channel) != 0 && Mix_Paused(channel) == 0;
    }
    void Stop(int channel) override {
        if (Valid(channel)) Mix_HaltChannel(channel);
    }
    void Pause(int channel) override {
        if (Valid(channel) && Mix_Playing(channel)) Mix_Pause(channel);
    }
    void Resume(int channel) override {
        if (Valid(channel)) Mix_Resume(channel);
    }
    void SetVolume(int channel, float volume) override {
        if (Valid(channel)) Mix_Volume(channel, MixVolume(volume));
    }

    void PlayMusic(const AudioClip& clip, float volume, float pitch) override {
        if (open_) Start(kMusicChannel, clip, volume, pitch, -1);
    }
    void PauseMusic() override {
        if (open_ && Mix_Playing(kMusicChannel)) Mix_Pause(kMusicChannel);
    }
    void ResumeMusic() override {
        if (open_) Mix_Resume(kMusicChannel);
    }
    void StopMusic() override {
        if (open_) Mix_HaltChannel(kMusicChannel);
    }
    void SetMusicVolume(float volume) override {
        if (open_) Mix_Volume(kMusicChannel, MixVolume(volume));
    }
    bool IsMusicPlaying() const override {
        return open_ && Mix_Playing(kMusicChannel) != 0 && Mix_Paused(kMusicChannel) == 0;
    }

private:
    bool Valid(int channel) const { return open_ && channel >= 0 && channel < kAudioChannels; }

    bool Fail(const char* why) {
        failure_ = why && *why ? why : "unknown error";
        Close();
        return false;
    }

    void Close() {
        if (mixer_) {
            Mix_HaltChannel(-1);  // nothing may still read a chunk we free
            for (auto& [key, c] : converted_) Mix_FreeChunk(c.chunk);
            converted_.clear();
            Mix_CloseAudio();
            mixer_ = false;
        }
        if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
        open_ = false;
    }

    void Start(int channel, const AudioClip& clip, float volume, float pitch, int loops) {
        Mix_Chunk* chunk = ChunkFor(clip, ClampPitch(pitch));
        if (!chunk) return;
        Mix_Volume(channel, MixVolume(volume));
        if (Mix_PlayChannel(channel, chunk, loops) < 0 && !toldPlayFailure_) {
            Log(std::string("audio: cannot play ") + clip.name + ": " + Mix_GetError());
            toldPlayFailure_ = true;
        }
    }

    Mix_Chunk* ChunkFor(const AudioClip& clip, float pitch) {
        if (clip.samples.empty() || clip.channels < 1 || clip.channels > 2 || clip.sampleRate <= 0) return nullptr;
        const auto key = std::make_pair(clip.id, static_cast<int>(std::lround(pitch * 100.0f)));
        if (const auto found = converted_.find(key); found != converted_.end()) return found->second.chunk;
        Converted c;
        c.data = Convert(clip, static_cast<float>(key.second) / 100.0f);
        if (c.data.empty()) return nullptr;
        c.chunk = Mix_QuickLoad_RAW(c.data.data(), static_cast<Uint32>(c.data.size()));
        if (!c.chunk) return nullptr;
        return converted_.emplace(key, std::move(c)).first->second.chunk;
    }

    // Resamples to the device's rate (a pitch of 2 plays twice as fast: half the frames)
    // with linear interpolation, maps to the device's channels, then to its sample format.
    // One buffer holds it all, converted in place: the music alone is megabytes.
    std::vector<Uint8> Convert(const AudioClip& clip, float pitch) const {
        const std::size_t inFrames = clip.frames();
        const double step = static_cast<double>(clip.sampleRate) * pitch / rate_;
        const auto outFrames = static_cast<std::size_t>(std::floor((static_cast<double>(inFrames) - 1.0) / step)) + 1;
        const int outChannels = std::max(1, channels_);
        const std::size_t bytes = outFrames * static_cast<std::size_t>(outChannels) * sizeof(Sint16);
        SDL_AudioCVT cvt;
        const bool convert = format_ != AUDIO_S16SYS;
        if (convert && SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(outChannels), rate_, format_,
                                         static_cast<Uint8>(outChannels), rate_) < 0)
            return {};
        std::vector<Uint8> out(bytes * static_cast<std::size_t>(convert ? std::max(1, cvt.len_mult) : 1));
        auto at = [&](std::size_t frame, int ch) {
            return clip.samples[frame * static_cast<std::size_t>(clip.channels) + static_cast<std::size_t>(std::min(ch, clip.channels - 1))];
        };
        for (std::size_t i = 0; i < outFrames; ++i) {
            const double pos = static_cast<double>(i) * step;
            const auto i0 = std::min(static_cast<std::size_t>(pos), inFrames - 1);
            const std::size_t i1 = std::min(i0 + 1, inFrames - 1);
            const float f = static_cast<float>(pos - static_cast<double>(i0));
            for (int ch = 0; ch < outChannels; ++ch) {
                float s = 0.0f;
                if (outChannels == 1 && clip.channels == 2) {
                    s = 0.5f * ((at(i0, 0) + at(i0, 1)) * (1.0f - f) + (at(i1, 0) + at(i1, 1)) * f);
                } else {
                    s = at(i0, ch) * (1.0f - f) + at(i1, ch) * f;
                }
                const auto sample = static_cast<Sint16>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
                std::memcpy(out.data() + (i * static_cast<std::size_t>(outChannels) + static_cast<std::size_t>(ch)) * sizeof(Sint16),
                            &sample, sizeof sample);
            }
        }
        if (!convert) return out;
        cvt.buf = out.data();
        cvt.len = static_cast<int>(bytes);
        if (SDL_ConvertAudio(&cvt) != 0) return {};
        out.resize(static_cast<std::size_t>(cvt.len_cvt));
        return out;
    }

    bool subsystem_ = false;
    bool mixer_ = false;
    bool open_ = false;
    bool toldPlayFailure_ = false;
    int rate_ = kAudioSampleRate;
    Uint16 format_ = AUDIO_S16SYS;
    int channels_ = 2;
    std::string failure_;
    std::map<std::pair<std::uint64_t, int>, Converted> converted_;
};

}  // namespace

std::unique_ptr<AudioDevice> OpenSdlAudioDevice() {
    auto device = std::make_unique<SdlAudioDevice>();
    if (device->Open()) return device;
    Log("audio: no sound output (" + device->failure() + "); the game runs silent");
    return std::make_unique<NullAudioDevice>();
}

bool InstallSdlAudio() {
    SetAudioDevice(nullptr);  // let go of any earlier output before opening a new one
    std::unique_ptr<AudioDevice> device = OpenSdlAudioDevice();
    const bool sounding = device->Name() == "sdl";
    SetAudioDevice(std::move(device));
    return sounding;
}

}  // namespace tw
