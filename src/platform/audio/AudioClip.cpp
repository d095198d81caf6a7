/*
 * Turns 16-bit samples into float clips and back, hands out clip ids, and measures a clip's
 * levels. Floats are the working form, with full scale at -1..1, and ToPcm16 clamps anything
 * outside that. MeasureClip only looks at samples held in memory, so a streamed clip, or one whose
 * samples went to the output, gets the default figures.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace tw {

AudioClip::AudioClip(std::string clipName, int channelCount, std::vector<float> pcm)
    : name(std::move(clipName)), channels(channelCount), samples(std::move(pcm)) {}

AudioClip AudioClip::FromPcm16(std::string clipName, int channelCount, const std::vector<std::int16_t>& pcm) {
    std::vector<float> f(pcm.size());
    // -32768 becomes exactly -1 and 32767 lands just under 1, so no input leaves the float range.
    std::transform(pcm.begin(), pcm.end(), f.begin(), [](std::int16_t s) { return static_cast<float>(s) / 32768.0f; });
    return AudioClip(std::move(clipName), channelCount, std::move(f));
}

float AudioClip::length() const {
    if (sampleRate <= 0) return 0.0f;
    return static_cast<float>(static_cast<double>(frames()) / sampleRate);
}

std::vector<std::int16_t> AudioClip::ToPcm16() const {
    std::vector<std::int16_t> out(samples.size());
    std::transform(samples.begin(), samples.end(), out.begin(), [](float s) {
        // The clamp must come before the cast, since a sample of 1.2 would not fit 16 bits. 1
        // gives 32767 and -1 gives -32767.
        const float scaled = std::clamp(s, -1.0f, 1.0f) * 32767.0f;
        return static_cast<std::int16_t>(std::lround(scaled));
    });
    return out;
}

std::uint64_t AudioClip::NewId() {
    static std::atomic<std::uint64_t> next{1};
    // Relaxed order is enough: the ids only have to differ, they guard no other data.
    return next.fetch_add(1, std::memory_order_relaxed);
}

// The floor meets the curve: a gain of 1e-10 is -200 dB, and zero never reaches the logarithm.
float GainToDb(float gain) { return gain > 1e-10f ? 20.0f * std::log10(gain) : -200.0f; }
float DbToGain(float db) { return std::pow(10.0f, db / 20.0f); }

namespace {
float PeakOf(const std::vector<float>& s, std::size_t from, std::size_t to) {
    float peak = 0.0f;
    for (std::size_t i = from; i < to && i < s.size(); ++i) peak = std::max(peak, std::fabs(s[i]));
    return peak;
}
}  // namespace

ClipStats MeasureClip(const AudioClip& clip) {
    ClipStats st;
    const auto& s = clip.samples;
    if (s.empty()) return st;
    double sum = 0.0, sumSq = 0.0;
    for (float v : s) {
        sum += v;
        sumSq += static_cast<double>(v) * v;
    }
    const double n = static_cast<double>(s.size());
    st.peak = PeakOf(s, 0, s.size());
    st.peakDb = GainToDb(st.peak);
    st.rms = static_cast<float>(std::sqrt(sumSq / n));
    st.dcOffset = static_cast<float>(sum / n);
    // Samples in one millisecond, at least one frame: 44 frames at 44100 Hz, so 88 samples in
    // stereo.
    const std::size_t ms = static_cast<std::size_t>(std::max(1, clip.sampleRate / 1000)) *
                           static_cast<std::size_t>(std::max(1, clip.channels));
    st.startLevel = PeakOf(s, 0, static_cast<std::size_t>(std::max(1, clip.channels)));
    st.endLevel = PeakOf(s, s.size() > ms ? s.size() - ms : 0, s.size());
    return st;
}

}  // namespace tw
