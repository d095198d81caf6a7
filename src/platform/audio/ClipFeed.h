#pragma once
// A clip on its way to an output, a block at a time as the output pulls it: resampled to
// the output's rate (times a pitch: 2 plays twice as fast) by linear interpolation, spread
// over the output's channels, as 16-bit samples. The same feed converts a whole clip once
// and plays the music as it is made, so both sound alike.
//
//     ClipFeed feed(OpenClip(clip), clip, {48000, 2}, 1.0f, true);
//     feed.Write(buffer, 1024);   // on the output's thread
//     feed.finished();            // any thread
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace tw {

struct OutputFormat {
    int rate = kAudioSampleRate;
    int channels = 2;
};

class ClipFeed {
public:
    static constexpr int kMaxChannels = 8;

    // The clip's shape (channels, rate, frames) comes from `clip`; its frames from `reader`,
    // which must outlive the feed when it reads the clip's own samples.
    ClipFeed(std::unique_ptr<ClipReader> reader, const AudioClip& clip, OutputFormat out, float pitch, bool loop);

    // Writes `frames` interleaved output frames. A looping feed goes round after length()
    // frames; any other writes silence once it is over.
    void Write(std::int16_t* out, std::size_t frames);
    bool finished() const { return finished_.load(std::memory_order_acquire); }
    // Output frames of one pass through the clip.
    std::size_t length() const { return length_; }
    // False when the clip or the output has a shape this feed cannot serve.
    bool usable() const { return length_ > 0; }
    int outputChannels() const { return outChannels_; }

private:
    using Frame = std::array<float, kMaxChannels>;
    void Restart();
    void Pull(Frame& into);

    std::unique_ptr<ClipReader> reader_;
    int inChannels_;
    int outChannels_;
    double step_;
    std::size_t inFrames_;
    std::size_t length_ = 0;
    bool loop_;
    std::size_t i_ = 0;            // output frame within the pass
    std::size_t at_ = 0;           // the source frame in `now_`
    Frame now_{}, next_{};         // source frames at_ and at_ + 1
    std::vector<float> block_;     // source frames read ahead
    std::size_t blockAt_ = 0, blockFrames_ = 0;
    std::atomic<bool> finished_{false};
};

// Reads a clip from its start: a streamed clip afresh, any other from its samples (the clip
// must outlive the reader).
std::unique_ptr<ClipReader> OpenClip(const AudioClip& clip);
// Reads 16-bit interleaved samples held elsewhere (they must outlive the reader).
std::unique_ptr<ClipReader> ReadPcm16(const std::int16_t* samples, std::size_t frames, int channels);

// The whole clip in the output's format at its own pitch; empty when the feed is unusable.
std::vector<std::int16_t> ConvertClip(const AudioClip& clip, OutputFormat out);

}  // namespace tw
