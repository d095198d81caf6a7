#include "platform/audio/Loudness.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include <fmt/format.h>

#include "platform/json/Json.h"

namespace tw {

namespace {

// One first-order section made from an analog one by the bilinear transform:
// y = b0 x + b1 x[-1] - a1 y[-1].
struct FirstOrder {
    double b0 = 1, b1 = 0, a1 = 0;
    double x1 = 0, y1 = 0;

    double Run(double x) {
        const double y = b0 * x + b1 * x1 - a1 * y1;
        x1 = x;
        y1 = y;
        return y;
    }
    std::complex<double> Response(double w) const {
        const std::complex<double> z1 = std::polar(1.0, -w);
        return (b0 + b1 * z1) / (1.0 + a1 * z1);
    }
};

// s / (s + a): a high-pass corner at a rad/s.
FirstOrder HighPass(double a, double k) { return {k / (k + a), -k / (k + a), (a - k) / (k + a)}; }
// a / (s + a): a low-pass corner at a rad/s.
FirstOrder LowPass(double a, double k) { return {a / (k + a), a / (k + a), (a - k) / (k + a)}; }

double Omega(double hz) { return 2.0 * std::numbers::pi * hz; }

// The A curve: four zeros at 0 Hz, poles at 20.6 Hz (twice), 107.7 Hz, 737.9 Hz and
// 12194 Hz (twice), scaled to 0 dB at 1 kHz.
struct AWeighting {
    std::array<FirstOrder, 6> sections;
    double gain = 1.0;

    explicit AWeighting(int sampleRate) {
        const double k = 2.0 * sampleRate;
        sections = {HighPass(Omega(20.6), k),   HighPass(Omega(20.6), k),   HighPass(Omega(107.7), k),
                    HighPass(Omega(737.9), k),  LowPass(Omega(12194.0), k), LowPass(Omega(12194.0), k)};
        std::complex<double> at1k = 1.0;
        const double w = Omega(1000.0) / sampleRate;
        for (const FirstOrder& s : sections) at1k *= s.Response(w);
        gain = 1.0 / std::abs(at1k);
    }
    double Run(double x) {
        for (FirstOrder& s : sections) x = s.Run(x);
        return x * gain;
    }
};

// Energy below the corner: two low-pass sections, steep enough to tell a thump from a click.
struct Bass {
    std::array<FirstOrder, 2> sections;
    explicit Bass(int sampleRate) {
        const double k = 2.0 * sampleRate;
        sections = {LowPass(Omega(150.0), k), LowPass(Omega(150.0), k)};
    }
    double Run(double x) {
        for (FirstOrder& s : sections) x = s.Run(x);
        return x;
    }
};

float PowerToDb(double meanSquare) {
    return meanSquare > 1e-20 ? static_cast<float>(10.0 * std::log10(meanSquare)) : -200.0f;
}

}  // namespace

Loudness MeasureLoudness(const AudioClip& clip) {
    Loudness out;
    const std::size_t frames = clip.frames();
    const int channels = std::max(1, clip.channels);
    if (clip.samples.empty() || frames == 0) return out;

    // Mono sum of the channels (a centred sound keeps its level), then the two filters.
    std::vector<double> weighted(frames);
    AWeighting a(clip.sampleRate);
    Bass bass(clip.sampleRate);
    double all = 0.0, low = 0.0, weightedSum = 0.0;
    for (std::size_t f = 0; f < frames; ++f) {
        double x = 0.0;
        for (int c = 0; c < channels; ++c) x += clip.samples[f * static_cast<std::size_t>(channels) + c];
        x /= channels;
        const double lo = bass.Run(x);
        all += x * x;
        low += lo * lo;
        weighted[f] = a.Run(x);
        weightedSum += weighted[f] * weighted[f];
    }
    out.lowShare = all > 0.0 ? static_cast<float>(std::min(1.0, low / all)) : 0.0f;
    out.averageDbA = PowerToDb(weightedSum / static_cast<double>(frames));

    // The loudest 100 ms window (the whole clip when it is shorter), slid 5 ms at a time.
    const std::size_t window = std::min(frames, static_cast<std::size_t>(clip.sampleRate / 10));
    const std::size_t hop = std::max<std::size_t>(1, static_cast<std::size_t>(clip.sampleRate / 200));
    std::vector<double> prefix(frames + 1, 0.0);
    for (std::size_t f = 0; f < frames; ++f) prefix[f + 1] = prefix[f] + weighted[f] * weighted[f];
    double loudest = 0.0;
    for (std::size_t start = 0; start + window <= frames; start += hop)
        loudest = std::max(loudest, (prefix[start + window] - prefix[start]) / static_cast<double>(window));
    out.loudestDbA = PowerToDb(loudest);
    return out;
}

float MixLevel(const Loudness& loudness, bool music) { return music ? loudness.averageDbA : loudness.loudestDbA; }

std::optional<MixPlan> ReadMixPlan(const std::filesystem::path& file, std::string* error) {
    MixPlan plan;
    if (!ReadJsonFile(file, plan, error)) return std::nullopt;
    return plan;
}

std::string CheckAgainstPlan(const MixPlan& plan, const std::string& group, const Loudness& loudness, bool music) {
    const auto it = plan.groups.find(group);
    if (it == plan.groups.end()) return group.empty() ? "no group" : "no group \"" + group + "\" in the plan";
    const float level = MixLevel(loudness, music);
    if (std::fabs(level - it->second.level) > it->second.tolerance)
        return fmt::format("{:.1f} dB(A), the plan says {:.0f} +/- {:.0f}", level, it->second.level, it->second.tolerance);
    if (!music && loudness.lowShare > plan.bassShareLimit)
        return fmt::format("{:.0f}% of it below 150 Hz", loudness.lowShare * 100.0f);
    return {};
}

}  // namespace tw
