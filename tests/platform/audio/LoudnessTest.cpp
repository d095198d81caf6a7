// Loudness as the ear hears it: the A curve's known values at a few pitches, the loudest
// tenth of a second of a longer sound, and the share of energy in the bass.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/audio/Loudness.h"

namespace tw {
namespace {

AudioClip Tone(float hz, float amplitude, float seconds, float silenceAfter = 0.0f) {
    const int n = static_cast<int>(seconds * kAudioSampleRate);
    const int quiet = static_cast<int>(silenceAfter * kAudioSampleRate);
    std::vector<float> pcm(static_cast<std::size_t>(n + quiet), 0.0f);
    for (int i = 0; i < n; ++i)
        pcm[static_cast<std::size_t>(i)] =
            amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * i / kAudioSampleRate));
    return AudioClip("tone", 1, std::move(pcm));
}

struct Case {
    float hz;
    float weightDb;  // the A curve's value at that pitch
    bool bass;
};

TEST(LoudnessTest, TonesAreWeightedByTheACurve) {
    const float flat = 20.0f * std::log10(0.5f / std::sqrt(2.0f));  // a 0.5 sine's level unweighted
    for (const Case c : {Case{1000, 0.0f, false}, Case{100, -19.1f, false}, Case{63, -26.2f, true},
                         Case{500, -3.2f, false}, Case{3000, 1.2f, false}}) {
        const Loudness l = MeasureLoudness(Tone(c.hz, 0.5f, 1.0f));
        EXPECT_NEAR(l.loudestDbA, flat + c.weightDb, 0.6f) << c.hz << " Hz";
        EXPECT_NEAR(l.averageDbA, l.loudestDbA, 0.3f) << c.hz << " Hz";
        if (c.bass) {
            EXPECT_GT(l.lowShare, 0.65f) << c.hz << " Hz";
        } else if (c.hz >= 1000) {
            EXPECT_LT(l.lowShare, 0.02f) << c.hz << " Hz";
        }
    }
}

TEST(LoudnessTest, TheLoudestTenthOfASecondCountsNotTheSilenceAround) {
    const Loudness alone = MeasureLoudness(Tone(1000, 0.3f, 0.3f));
    const Loudness thenQuiet = MeasureLoudness(Tone(1000, 0.3f, 0.3f, 1.7f));
    EXPECT_NEAR(thenQuiet.loudestDbA, alone.loudestDbA, 0.2f);
    EXPECT_NEAR(thenQuiet.averageDbA, alone.averageDbA - 10.0f * std::log10(2.0f / 0.3f), 0.3f);
    EXPECT_FLOAT_EQ(MixLevel(thenQuiet, false), thenQuiet.loudestDbA);
    EXPECT_FLOAT_EQ(MixLevel(thenQuiet, true), thenQuiet.averageDbA);
}

TEST(LoudnessTest, SilenceHasNoLevel) {
    const Loudness l = MeasureLoudness(AudioClip("quiet", 1, std::vector<float>(4410, 0.0f)));
    EXPECT_LE(l.loudestDbA, -150.0f);
    EXPECT_FLOAT_EQ(l.lowShare, 0.0f);
}

}  // namespace
}  // namespace tw
