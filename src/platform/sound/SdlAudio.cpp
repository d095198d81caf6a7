#include "platform/sound/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/audio/ClipFeed.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/log/DevLog.h"

namespace tw {

namespace {

constexpr int kMusicChannel = kAudioChannels;  // one channel past the clips' set
constexpr int kBufferFrames = 1024;

int MixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// A clip in the device's own format, at its own pitch: the only copy of its samples once
// the clip cache has let go of its own.
struct Converted {
    std::vector<std::int16_t> data;
    Mix_Chunk* chunk = nullptr;
};

// Fills a channel's buffer from its feed: the mixer then applies the channel's volume,
// pause and halt as for any clip.
void SDLCALL FeedChannel(int /*channel*/, void* stream, int bytes, void* feed) {
    auto* f = static_cast<ClipFeed*>(feed);
    const std::size_t frameBytes = sizeof(std::int16_t) * static_cast<std::size_t>(f->outputChannels());
    f->Write(static_cast<std::int16_t*>(stream), static_cast<std::size_t>(bytes) / frameBytes);
}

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
        Uint16 format = 0;
        if (Mix_QuerySpec(&format_.rate, &format, &format_.channels) == 0) return Fail(Mix_GetError());
        // The mixer may change the rate and the channels, never the sample format.
        if (format != AUDIO_S16SYS) return Fail("the mixer's samples are not 16-bit");
        if (format_.channels < 1 || format_.channels > ClipFeed::kMaxChannels) return Fail("unusual channel count");
        if (Mix_AllocateChannels(kAudioChannels + 1) < kAudioChannels + 1) return Fail("too few mixer channels");
        // Streamed sounds play as this bit of silence on a loop, filled in by their feed.
        carrier_.assign(static_cast<std::size_t>(kBufferFrames * format_.channels), 0);
        carrier_chunk_ = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(carrier_.data()),
                                           static_cast<Uint32>(carrier_.size() * sizeof(std::int16_t)));
        if (!carrier_chunk_) return Fail(Mix_GetError());
        open_ = true;
        return true;
    }
    bool IsOpen() const override { return open_; }

    bool Keep(const AudioClip& clip) override { return open_ && !clip.stream && ChunkFor(clip); }

    void Play(int channel, const AudioClip& clip, float volume, float pitch, bool loop) override {
        if (!Valid(channel)) return;
        Start(channel, clip, volume, pitch, loop);
    }
    bool IsPlaying(int channel) const override { return Valid(channel) && Sounding(channel); }
    void Stop(int channel) override {
        if (Valid(channel)) Halt(channel);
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
        if (open_) Start(kMusicChannel, clip, volume, pitch, true);
    }
    void PauseMusic() override {
        if (open_ && Mix_Playing(kMusicChannel)) Mix_Pause(kMusicChannel);
    }
    void ResumeMusic() override {
        if (open_) Mix_Resume(kMusicChannel);
    }
    void StopMusic() override {
        if (open_) Halt(kMusicChannel);
    }
    void SetMusicVolume(float volume) override {
        if (open_) Mix_Volume(kMusicChannel, MixVolume(volume));
    }
    bool IsMusicPlaying() const override { return open_ && Sounding(kMusicChannel); }

private:
    bool Valid(int channel) const { return open_ && channel >= 0 && channel < kAudioChannels; }

    bool Sounding(int channel) const {
        const auto& feed = feeds_[static_cast<std::size_t>(channel)];
        return Mix_Playing(channel) != 0 && Mix_Paused(channel) == 0 && !(feed && feed->finished());
    }

    bool Fail(const char* why) {
        failure_ = why && *why ? why : "unknown error";
        Close();
        return false;
    }

    void Close() {
        if (mixer_) {
            Mix_HaltChannel(-1);  // nothing may still read a chunk or a feed we free
            for (auto& feed : feeds_) feed.reset();
            for (auto& [id, c] : converted_) Mix_FreeChunk(c.chunk);
            converted_.clear();
            if (carrier_chunk_) Mix_FreeChunk(carrier_chunk_);
            carrier_chunk_ = nullptr;
            Mix_CloseAudio();
            mixer_ = false;
        }
        if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
        open_ = false;
    }

    // Halting takes the mixer's lock and drops the channel's effect, so once it returns the
    // output thread is done with the channel's feed.
    void Halt(int channel) {
        Mix_HaltChannel(channel);
        feeds_[static_cast<std::size_t>(channel)].reset();
    }

    void Start(int channel, const AudioClip& clip, float volume, float pitch, bool loop) {
        Halt(channel);
        const float p = ClampPitch(pitch);
        Mix_Volume(channel, MixVolume(volume));
        // Clips at their own pitch play from their converted copy; music and other pitches
        // are made as they play.
        if (!clip.stream && p == 1.0f) {
            if (Mix_Chunk* chunk = ChunkFor(clip)) Report(clip, Mix_PlayChannel(channel, chunk, loop ? -1 : 0));
            return;
        }
        std::unique_ptr<ClipFeed> feed = FeedFor(clip, p, loop);
        if (!feed) return;
        if (Mix_RegisterEffect(channel, FeedChannel, nullptr, feed.get()) == 0) return Report(clip, -1);
        feeds_[static_cast<std::size_t>(channel)] = std::move(feed);
        Report(clip, Mix_PlayChannel(channel, carrier_chunk_, -1));
    }

    void Report(const AudioClip& clip, int played) {
        if (played >= 0 || toldPlayFailure_) return;
        Log(std::string("audio: cannot play ") + clip.name + ": " + Mix_GetError());
        toldPlayFailure_ = true;
    }

    std::unique_ptr<ClipFeed> FeedFor(const AudioClip& clip, float pitch, bool loop) {
        std::unique_ptr<ClipFeed> feed;
        if (const auto held = converted_.find(clip.id); held != converted_.end()) {
            // Read back from the device's copy, which is already at the device's rate.
            const Converted& c = held->second;
            const std::size_t frames = c.data.size() / static_cast<std::size_t>(format_.channels);
            AudioClip shape(clip.name, format_.channels, {});
            shape.sampleRate = format_.rate;
            shape.unrenderedFrames = frames;
            feed = std::make_unique<ClipFeed>(ReadPcm16(c.data.data(), frames, format_.channels), shape, format_,
                                              pitch, loop);
        } else if (clip.stream || !clip.samples.empty()) {
            feed = std::make_unique<ClipFeed>(OpenClip(clip), clip, format_, pitch, loop);
        }
        return feed && feed->usable() ? std::move(feed) : nullptr;
    }

    Mix_Chunk* ChunkFor(const AudioClip& clip) {
        if (const auto found = converted_.find(clip.id); found != converted_.end()) return found->second.chunk;
        if (clip.samples.empty()) return nullptr;
        Converted c;
        c.data = ConvertClip(clip, format_);
        if (c.data.empty()) return nullptr;
        c.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c.data.data()),
                                    static_cast<Uint32>(c.data.size() * sizeof(std::int16_t)));
        if (!c.chunk) return nullptr;
        return converted_.emplace(clip.id, std::move(c)).first->second.chunk;
    }

    bool subsystem_ = false;
    bool mixer_ = false;
    bool open_ = false;
    bool toldPlayFailure_ = false;
    OutputFormat format_;
    std::string failure_;
    std::vector<std::int16_t> carrier_;
    Mix_Chunk* carrier_chunk_ = nullptr;
    std::map<std::uint64_t, Converted> converted_;
    // What the channels (and the music slot) play as they go, when they play a feed.
    std::array<std::unique_ptr<ClipFeed>, kAudioChannels + 1> feeds_;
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
