#pragma once
// A sound held in memory: interleaved PCM samples (mono or stereo) at 44100 Hz.
// Clips are made once (synthesized from a recipe or handed in by a test) and not changed
// after they have been played: devices may keep converted copies keyed by the clip's id.
#include <cstdint>
#include <string>
#include <vector>

namespace tw {

inline constexpr int kAudioSampleRate = 44100;

struct AudioClip {
    std::string name;
    int channels = 1;                 // 1 mono, 2 stereo (left, right interleaved)
    int sampleRate = kAudioSampleRate;
    std::vector<float> samples;       // full scale is -1..1
    // A clip made for silent output has no samples, only its length in frames.
    std::size_t unrenderedFrames = 0;
    std::uint64_t id = NewId();       // identity for device-side caches

    AudioClip() = default;
    AudioClip(std::string clipName, int channelCount, std::vector<float> pcm);
    static AudioClip FromPcm16(std::string clipName, int channelCount, const std::vector<std::int16_t>& pcm);

    // Sample frames (one sample per channel each).
    std::size_t frames() const {
        if (samples.empty()) return unrenderedFrames;
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
    bool rendered() const { return !samples.empty() || unrenderedFrames == 0; }
    // Length in seconds at pitch 1.
    float length() const;
    // Rounded and clamped 16-bit samples, same layout.
    std::vector<std::int16_t> ToPcm16() const;

    static std::uint64_t NewId();
};

// Loudness figures of a clip, for checks and the sound-check tool.
struct ClipStats {
    float peak = 0.0f;        // largest absolute sample
    float peakDb = -200.0f;   // the peak in dB relative to full scale
    float rms = 0.0f;
    float dcOffset = 0.0f;    // mean sample value
    float startLevel = 0.0f;  // the first frame's level: a sound that starts loud clicks
    float endLevel = 0.0f;    // largest absolute sample of the last millisecond
};
ClipStats MeasureClip(const AudioClip& clip);

// Linear gain to decibels relative to full scale and back.
float GainToDb(float gain);
float DbToGain(float db);

}  // namespace tw
