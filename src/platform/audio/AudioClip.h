#pragma once
// A sound held in memory: interleaved PCM samples (mono or stereo) at 44100 Hz.
// Clips are made once (synthesized from a recipe or handed in by a test) and not changed
// after they have been played: devices may keep converted copies keyed by the clip's id.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tw {

inline constexpr int kAudioSampleRate = 44100;

// Reads a clip's frames in order from its start, as an output pulls them. Past the end of
// a loop the loop goes round; past the end of anything else comes silence. Used by one
// thread at a time (an output's own, once it plays).
class ClipReader {
public:
    virtual ~ClipReader() = default;
    // Writes the next `frames` frames, interleaved (one sample per channel each).
    virtual void Read(float* out, std::size_t frames) = 0;
    // Back to the start.
    virtual void Rewind() = 0;
};

// A clip too long to hold (the music) is made as it plays: every play reads it afresh.
class ClipStream {
public:
    virtual ~ClipStream() = default;
    virtual std::unique_ptr<ClipReader> Open() const = 0;
};

struct AudioClip {
    std::string name;
    int channels = 1;                 // 1 mono, 2 stereo (left, right interleaved)
    int sampleRate = kAudioSampleRate;
    std::vector<float> samples;       // full scale is -1..1
    // A clip made for silent output, a streamed one or one whose samples were handed to the
    // output has no samples, only its length in frames.
    std::size_t unrenderedFrames = 0;
    // Set for a clip that is made as it plays; shared by every copy of the clip.
    std::shared_ptr<const ClipStream> stream;
    // The output keeps this clip's samples in its own format (looked up by `id`).
    bool heldByOutput = false;
    std::uint64_t id = NewId();       // identity for device-side caches

    AudioClip() = default;
    AudioClip(std::string clipName, int channelCount, std::vector<float> pcm);
    static AudioClip FromPcm16(std::string clipName, int channelCount, const std::vector<std::int16_t>& pcm);

    // Sample frames (one sample per channel each).
    std::size_t frames() const {
        if (samples.empty()) return unrenderedFrames;
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
    bool rendered() const { return !samples.empty() || stream || heldByOutput || unrenderedFrames == 0; }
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
