/*
 * Pulls source frames from a reader and turns them into 16-bit output frames at another rate and
 * channel count. ClipFeed keeps two neighbouring source frames, now_ and next_, and blends between
 * them; Pull supplies them from a block read ahead. Source frames are only ever taken in order, so
 * going back means Restart, which rewinds the reader and drops the block. ConvertClip runs one
 * pass of the same feed into a buffer.
 */
#include "platform/audio/ClipFeed.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tw {

namespace {

constexpr std::size_t kReadAhead = 256;  // source frames per read

// Samples held in memory; silence past their end.
template <class Sample>
class HeldReader final : public ClipReader {
public:
    HeldReader(const Sample* samples, std::size_t frames, int channels, float unit)
        : samples_(samples), frames_(frames), channels_(static_cast<std::size_t>(channels)), unit_(unit) {}

    void Read(float* out, std::size_t frames) override {
        // The inner min keeps the subtraction from wrapping once at_ has passed the end. A
        // 100-frame clip asked for 256 gives 100 frames and 156 of silence; the next read gives
        // silence only.
        const std::size_t have = std::min(frames, frames_ - std::min(frames_, at_));
        const Sample* from = samples_ + at_ * channels_;
        for (std::size_t i = 0; i < have * channels_; ++i) out[i] = static_cast<float>(from[i]) / unit_;
        std::fill(out + have * channels_, out + frames * channels_, 0.0f);
        // Counts the silent frames too, which is why at_ can exceed frames_.
        at_ += frames;
    }
    void Rewind() override { at_ = 0; }

private:
    const Sample* samples_;
    std::size_t frames_;
    std::size_t channels_;
    float unit_;
    std::size_t at_ = 0;
};

}  // namespace

// The held reader borrows the clip's sample storage, so changing or freeing those samples while it
// is in use leaves it with a dangling pointer.
std::unique_ptr<ClipReader> OpenClip(const AudioClip& clip) {
    if (clip.stream) return clip.stream->Open();
    const auto channels = static_cast<std::size_t>(std::max(1, clip.channels));
    return std::make_unique<HeldReader<float>>(clip.samples.data(), clip.samples.size() / channels,
                                               static_cast<int>(channels), 1.0f);
}

std::unique_ptr<ClipReader> ReadPcm16(const std::int16_t* samples, std::size_t frames, int channels) {
    // 32767 is full scale on the way out too, so a copy read back converts to itself.
    return std::make_unique<HeldReader<std::int16_t>>(samples, frames, std::max(1, channels), 32767.0f);
}

ClipFeed::ClipFeed(std::unique_ptr<ClipReader> reader, const AudioClip& clip, OutputFormat out, float pitch, bool loop)
    : reader_(std::move(reader)),
      inChannels_(clip.channels),
      outChannels_(out.channels),
      step_(out.rate > 0 ? static_cast<double>(clip.sampleRate) * pitch / out.rate : 0.0),
      inFrames_(clip.frames()),
      loop_(loop) {
    // A zero or negative pitch or output rate fails here through step_. length_ then stays 0, and
    // Write gives silence without touching the reader, even for a looping feed.
    const bool fits = reader_ && inChannels_ >= 1 && inChannels_ <= kMaxChannels && outChannels_ >= 1 &&
                      outChannels_ <= kMaxChannels && step_ > 0.0 && inFrames_ > 0;
    if (!fits) {
        finished_ = true;
        return;
    }
    // A pitch of 2 plays twice as fast: half the frames, the last one the clip's own last.
    length_ = static_cast<std::size_t>(std::floor((static_cast<double>(inFrames_) - 1.0) / step_)) + 1;
    block_.resize(kReadAhead * static_cast<std::size_t>(inChannels_));
    // Source frames 0 and 1, in that order, to match at_ = 0.
    Pull(now_);
    Pull(next_);
}

void ClipFeed::Restart() {
    reader_->Rewind();
    i_ = 0;
    at_ = 0;
    // Equal counters force the next Pull to read again; otherwise the new pass would begin with
    // leftovers of the old block.
    blockAt_ = blockFrames_ = 0;
    Pull(now_);
    Pull(next_);
}

void ClipFeed::Pull(Frame& into) {
    if (blockAt_ == blockFrames_) {
        // A full block can be asked for every time, because readers fill up with silence or loop
        // round past their end.
        reader_->Read(block_.data(), kReadAhead);
        blockAt_ = 0;
        blockFrames_ = kReadAhead;
    }
    const float* from = block_.data() + blockAt_ * static_cast<std::size_t>(inChannels_);
    std::copy(from, from + inChannels_, into.begin());
    ++blockAt_;
}

void ClipFeed::Write(std::int16_t* out, std::size_t frames) {
    const auto outChannels = static_cast<std::size_t>(outChannels_);
    for (std::size_t n = 0; n < frames; ++n, out += outChannels) {
        if (i_ >= length_) {
            // Reached only when a frame beyond the pass is wanted: a Write that ends exactly on
            // the last frame leaves finished() false until the next one.
            if (!loop_ || length_ == 0) {
                finished_.store(true, std::memory_order_release);
                std::fill(out, out + (frames - n) * outChannels, std::int16_t{0});
                return;
            }
            Restart();
        }
        // Multiplied out from the frame index rather than summed, so rounding errors do not build
        // up over a long clip.
        const double pos = static_cast<double>(i_++) * step_;
        const auto i0 = std::min(static_cast<std::size_t>(pos), inFrames_ - 1);
        // A step of 2 pulls two source frames per output frame, while a step below 1 sometimes
        // pulls none and blends the same pair again.
        while (at_ < i0) {
            now_ = next_;
            Pull(next_);
            ++at_;
        }
        // Weight of next_. From 44100 to 48000 Hz the step is 0.91875, so output frame 2 sits at
        // 1.8375: source frame 1 with 0.8375 of frame 2. On the clip's last frame the weight is
        // about 0, so what lies past the end is not heard.
        const float f = static_cast<float>(pos - static_cast<double>(i0));
        for (int ch = 0; ch < outChannels_; ++ch) {
            float s = 0.0f;
            if (outChannels_ == 1 && inChannels_ == 2) {
                // Stereo to mono is the average of both sides, so a centred sound keeps its level.
                s = 0.5f * ((now_[0] + now_[1]) * (1.0f - f) + (next_[0] + next_[1]) * f);
            } else {
                // Output channels beyond the input's repeat its last one, so mono reaches both
                // sides of a stereo output.
                const auto c = static_cast<std::size_t>(std::min(ch, inChannels_ - 1));
                s = now_[c] * (1.0f - f) + next_[c] * f;
            }
            out[ch] = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        }
    }
}

std::vector<std::int16_t> ConvertClip(const AudioClip& clip, OutputFormat out) {
    ClipFeed feed(OpenClip(clip), clip, out, 1.0f, false);
    // Checked before sizing the buffer, since a usable feed also guarantees a positive channel
    // count.
    if (!feed.usable()) return {};
    std::vector<std::int16_t> pcm(feed.length() * static_cast<std::size_t>(out.channels));
    feed.Write(pcm.data(), feed.length());
    return pcm;
}

}  // namespace tw
