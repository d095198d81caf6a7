/*
 * Follows a sound from recipe text to samples: note names and note strings are read, JSON becomes
 * a SoundRecipe or an error that names the place, and Synthesize turns the recipe into an
 * AudioClip. Pitch, level and smoothness are then measured on the samples with tolerances, so the
 * synthesis can change in detail without breaking the tests. Music adds a loop whose ringing notes
 * wrap round from its end to its start. The streamed form of that loop is compared sample for
 * sample with the rendered one, which makes Synthesize the reference for both.
 */
#include "platform/audio/SoundRecipe.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace tw {
namespace {

using ::testing::HasSubstr;

// A recipe that fails to parse fails the test but still yields an empty SoundRecipe, so the caller
// runs on. EXPECT is used because the ASSERT macros need a function that returns void.
SoundRecipe Parse(const std::string& json) {
    std::string error;
    auto recipe = ParseSoundRecipe(json, "test", &error);
    EXPECT_TRUE(recipe) << error;
    return recipe ? *recipe : SoundRecipe{};
}

// Zero crossings per second over a stretch of a mono clip: a rough pitch meter.
double CrossingsPerSecond(const AudioClip& c, double from, double to) {
    // Seconds are turned straight into sample indexes, which is right for one channel only; in a
    // stereo clip, neighbouring samples belong to different sides.
    const auto a = static_cast<std::size_t>(from * c.sampleRate);
    const auto b = static_cast<std::size_t>(to * c.sampleRate);
    int crossings = 0;
    for (std::size_t i = a + 1; i < b; ++i)
        if ((c.samples[i - 1] < 0.0f) != (c.samples[i] < 0.0f)) ++crossings;
    // A steady tone crosses zero twice in each cycle, so callers halve this to get hertz: 440 Hz
    // gives about 880.
    return crossings / (to - from);
}

// Root mean square level between two times, with all channels pooled. The frame index is cut to a
// whole number before it is multiplied by the channel count, so a stereo window starts on a left
// sample. The window must hold at least one frame, or the division is by zero.
double Rms(const AudioClip& c, double from, double to) {
    const auto a = static_cast<std::size_t>(from * c.sampleRate) * static_cast<std::size_t>(c.channels);
    const auto b = static_cast<std::size_t>(to * c.sampleRate) * static_cast<std::size_t>(c.channels);
    double sum = 0.0;
    for (std::size_t i = a; i < b; ++i) sum += static_cast<double>(c.samples[i]) * c.samples[i];
    return std::sqrt(sum / static_cast<double>(b - a));
}

// The margin is a thousandth of the pitch, while neighbouring semitones lie about 6% apart, so a
// note that is one step off fails. Cb4 shows that the octave belongs to the letter: it is C4
// lowered by a semitone, 261.63 to 246.94 Hz, and not a note near the top of octave 4.
TEST(NoteFrequencyTest, NamesMapToEqualTemperament) {
    const struct {
        const char* name;
        float hz;
    } cases[] = {{"A4", 440.0f}, {"C4", 261.63f}, {"A#3", 233.08f}, {"Bb3", 233.08f},
                 {"C0", 16.35f}, {"G9", 12543.9f}, {"e5", 659.26f}, {"Cb4", 246.94f}};
    for (const auto& c : cases) {
        const auto f = NoteFrequency(c.name);
        ASSERT_TRUE(f) << c.name;
        EXPECT_NEAR(*f, c.hz, c.hz * 0.001f) << c.name;
    }
    // The octave is required and is a single digit from 0 to 9, nothing may follow it, and the
    // rest sign is not a pitch.
    for (const char* bad : {"", "H4", "C", "C#", "C10", "C-1", "4", "C4x", "r"}) EXPECT_FALSE(NoteFrequency(bad)) << bad;
}

// Starts add up from the values before them: E5 fills beat 0 to 1, G5 runs to 1.5, the rest
// carries on to 3, and the chord takes the default single beat, which puts A4 at 4. The bar line
// and the line break take no time.
TEST(ParseNotesTest, TokensGiveStartValueChordAndVelocity) {
    std::string error;
    const auto notes = ParseNotes("E5:1 | G5:0.5@0.8 r:1.5\n C4+E4+G4 A4", &error);
    ASSERT_TRUE(notes) << error;
    ASSERT_EQ(notes->size(), 4u);  // the rest is a gap, not a note
    EXPECT_DOUBLE_EQ((*notes)[0].beat, 0.0);
    EXPECT_DOUBLE_EQ((*notes)[1].beat, 1.0);
    EXPECT_DOUBLE_EQ((*notes)[1].beats, 0.5);
    EXPECT_FLOAT_EQ((*notes)[1].velocity, 0.8f);
    EXPECT_DOUBLE_EQ((*notes)[2].beat, 3.0);
    EXPECT_EQ((*notes)[2].freqs.size(), 3u);
    EXPECT_DOUBLE_EQ((*notes)[2].beats, 1.0);  // no value: one beat
    EXPECT_DOUBLE_EQ((*notes)[3].beat, 4.0);
}

// A value must be above zero, a velocity of 2 is too high, and an empty chord member or velocity
// is an error. The message has to quote the token as written, so that it can be found in a long
// line of notes.
TEST(ParseNotesTest, BadTokensAreNamed) {
    for (const char* bad : {"E5:0", "E5:-1", "E5:x", "E5@2", "Q5:1", "E5+:1", "E5:1@"}) {
        std::string error;
        EXPECT_FALSE(ParseNotes(bad, &error)) << bad;
        EXPECT_THAT(error, HasSubstr(bad)) << bad;
    }
}

// Each recipe has one fault, and the error must contain the path or phrase beside it. Leaving out
// "kind" gives an effect, whose layers need a length; instrument layers may omit it, since the
// cases with an empty layer get as far as the faults in their tracks. In the last case 3 + 2 = 5
// beats do not fit into the single bar.
TEST(SoundRecipeTest, ProblemsNameThePlace) {
    const struct {
        const char* json;
        const char* says;
    } cases[] = {
        {"{", "invalid JSON"},
        {R"({"kind":"song"})", "kind"},
        {R"({"layers":[]})", "at least one layer"},
        {R"({"layers":[{"wave":"sine"}]})", "layers[0].length"},
        {R"({"layers":[{"wave":"buzz","length":0.1}]})", "layers[0].wave"},
        {R"({"layers":[{"length":0.1,"freq":0}]})", "layers[0].freq"},
        {R"({"layers":[{"length":0.1,"duty":1}]})", "layers[0].duty"},
        {R"({"layers":[{"length":0.1,"envelope":{"sustain":2}}]})", "sustain"},
        {R"({"layers":[{"length":0.1,"pan":3}]})", "layers[0].pan"},
        {R"({"layers":[{"length":0.1}],"peakDb":3})", "peakDb"},
        {R"({"kind":"music","form":[]})", "form"},
        {R"({"kind":"music","form":["A"]})", "no section named \"A\""},
        {R"({"kind":"music","instruments":{"i":{"layers":[]}},"form":["A"]})", "instruments.i"},
        {R"({"kind":"music","instruments":{"i":{"layers":[{}]}},
             "sections":{"A":{"tracks":[{"instrument":"j","notes":["C4"]}]}},"form":["A"]})", "no instrument named \"j\""},
        {R"({"kind":"music","instruments":{"i":{"layers":[{}]}},
             "sections":{"A":{"tracks":[{"instrument":"i","notes":["C4 X9"]}]}},"form":["A"]})", "sections.A.tracks[0].notes"},
        {R"({"kind":"music","instruments":{"i":{"layers":[{}]}},
             "sections":{"A":{"bars":1,"tracks":[{"instrument":"i","notes":["C4:3 D4:2"]}]}},"form":["A"]})", "run past"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseSoundRecipe(c.json, "x", &error)) << c.json;
        EXPECT_THAT(error, HasSubstr(c.says)) << c.json;
    }
}

// Equality is exact here, with no margin: noise has to come from the recipe's seed alone and not
// from the clock or from state left by an earlier call. Another seed changes the samples but not
// their number.
TEST(SynthesizeTest, SameRecipeSameSamplesAndSeedChangesNoise) {
    const std::string layer = R"("layers":[{"wave":"noise","freq":0,"length":0.05,"lowpass":3000},
                                          {"wave":"square","duty":0.3,"freq":300,"length":0.05}])";
    const AudioClip a = Synthesize(Parse("{" + layer + "}"));
    const AudioClip b = Synthesize(Parse("{" + layer + "}"));
    const AudioClip c = Synthesize(Parse(R"({"seed":2,)" + layer + "}"));
    EXPECT_EQ(a.samples, b.samples);
    EXPECT_NE(a.samples, c.samples);
    EXPECT_EQ(a.samples.size(), c.samples.size());
}

TEST(SynthesizeTest, LengthFollowsTheLastLayer) {
    const AudioClip clip = Synthesize(Parse(R"({"layers":[
        {"length":0.1}, {"start":0.2,"length":0.15}]})"));
    EXPECT_EQ(clip.channels, 1);
    // The end is 0.2 + 0.15 = 0.35 s; two frames of margin allow for rounding times to whole
    // frames.
    EXPECT_NEAR(clip.length(), 0.35f, 2.0f / kAudioSampleRate);
    // Nothing sounds between the layers.
    EXPECT_LT(Rms(clip, 0.101, 0.199), 1e-6);
    // Together with the silent gap, this shows that the second layer starts at its written time.
    // Both windows keep clear of the layers' edges.
    EXPECT_GT(Rms(clip, 0.22, 0.3), 0.05);
}

TEST(SynthesizeTest, EveryWaveStartsAndEndsInSilence) {
    // Even with no attack or release written, a layer fades in and out, so it cannot click.
    for (const char* wave : {"sine", "square", "triangle", "saw", "noise"}) {
        const AudioClip clip = Synthesize(Parse(std::string(R"({"layers":[{"wave":")") + wave +
                                                R"(","freq":2000,"length":0.05,
            "envelope":{"attack":0,"decay":0,"sustain":1,"release":0}}]})"));
        const ClipStats st = MeasureClip(clip);
        // The first sample is exactly zero because the fade in starts from nothing, while the last
        // one may still be a small step above it.
        EXPECT_EQ(clip.samples.front(), 0.0f) << wave;
        EXPECT_LT(std::fabs(clip.samples.back()), 0.01f) << wave;
        // Without a lower limit on the peak, a clip that is silent throughout would pass the two
        // checks above.
        EXPECT_GT(st.peak, 0.3f) << wave;
    }
}

// A plain pulse that swings between +1 and -1 with a duty of 0.1 averages 0.1 - 0.9 = -0.8. That
// offset has to be gone from the clip for narrow and wide pulses alike, as it would use up
// headroom without being heard.
TEST(SynthesizeTest, PulsesCarryNoDcOffset) {
    for (const char* duty : {"0.1", "0.25", "0.5", "0.8"}) {
        const AudioClip clip = Synthesize(Parse(std::string(R"({"layers":[{"wave":"square","freq":441,"length":0.5,"duty":)") +
                                                duty + "}]}"));
        EXPECT_LT(std::fabs(MeasureClip(clip).dcOffset), 0.005f) << duty;
    }
}

// The level is set on the finished mix, so a gain of 5 changes only the balance between the
// layers. A peak of -9 dB is about 0.355 of full scale.
TEST(SynthesizeTest, PeakDbSetsThePeakExactly) {
    const AudioClip clip = Synthesize(Parse(R"({"peakDb":-9,"layers":[{"length":0.2,"gain":5},{"length":0.1,"freq":660}]})"));
    EXPECT_NEAR(MeasureClip(clip).peakDb, -9.0f, 0.01f);
}

TEST(SynthesizeTest, SweepRaisesThePitch) {
    const AudioClip clip = Synthesize(Parse(R"({"layers":[{"freq":200,"freqEnd":800,"length":1,
        "envelope":{"attack":0.001,"decay":0,"sustain":1,"release":0.01}}]})"));
    // In the middle of the two windows, at 0.05 s and 0.9 s, a climb that is even in hertz would
    // reach 230 and 740, and one that is even in octaves about 214 and 696. The margins accept
    // either curve.
    EXPECT_NEAR(CrossingsPerSecond(clip, 0.0, 0.1) / 2, 215, 30);
    EXPECT_NEAR(CrossingsPerSecond(clip, 0.85, 0.95) / 2, 720, 60);
}

TEST(SynthesizeTest, LowpassTakesTheEdgeOffASaw) {
    const std::string saw = R"("wave":"saw","freq":220,"length":0.3,"envelope":{"sustain":1})";
    const AudioClip plain = Synthesize(Parse(R"({"layers":[{)" + saw + "}]}"));
    const AudioClip soft = Synthesize(Parse(R"({"layers":[{)" + saw + R"(,"lowpass":500}]})"));
    // High frequencies show as large steps between neighbouring samples.
    auto roughness = [](const AudioClip& c) {
        // The sum is not divided by the number of samples, so it compares only clips of equal
        // length, as these two are.
        double sum = 0.0;
        for (std::size_t i = 1; i < c.samples.size(); ++i) {
            const double step = c.samples[i] - c.samples[i - 1];
            sum += step * step;
        }
        return sum;
    };
    // A drop in volume alone could not pass both checks: halving the samples still leaves a
    // quarter of this sum, and the next check allows no greater loss of level.
    EXPECT_LT(roughness(soft), roughness(plain) * 0.1);
    // The tone itself stays.
    EXPECT_GT(MeasureClip(soft).rms, MeasureClip(plain).rms * 0.5f);
}

// A pan on a layer is enough to make the clip stereo, where effects without one stay mono. Samples
// are interleaved, left at even indexes and right at odd ones; -1 is fully left.
TEST(SynthesizeTest, PanMakesStereoAndLeansToOneSide) {
    const AudioClip clip = Synthesize(Parse(R"({"layers":[{"length":0.1,"pan":-1}]})"));
    ASSERT_EQ(clip.channels, 2);
    float left = 0.0f, right = 0.0f;
    for (std::size_t i = 0; i < clip.frames(); ++i) {
        left = std::max(left, std::fabs(clip.samples[2 * i]));
        right = std::max(right, std::fabs(clip.samples[2 * i + 1]));
    }
    EXPECT_GT(left, 0.3f);
    EXPECT_LT(right, 1e-4f);
}

// A one-bar tune whose last note rings past the end of the loop.
constexpr const char* kTune = R"({
    "kind": "music", "tempo": 120, "beatsPerBar": 4,
    "instruments": { "bell": { "layers": [ { "wave": "sine",
        "envelope": { "attack": 0.01, "decay": 0.3, "sustain": 0.2, "release": 0.4 } } ] } },
    "sections": {
        "A": { "tracks": [ { "instrument": "bell", "notes": [ "C5:1 E5:1 G5:2" ] } ] },
        "B": { "bars": 2, "tracks": [ { "instrument": "bell", "notes": [ "A4:1" ] } ] } },
    "form": ["A", "B", "A"]
})";

// The count is exact: the release of the last G5 adds no frames to the loop. Section B keeps its
// two bars although its notes fill one beat.
TEST(MusicTest, LengthIsTheFormsBarsAtTheTempo) {
    const AudioClip clip = Synthesize(Parse(kTune));
    // A: one bar (as long as its notes), B: two bars written out; 4 bars of 2 s at 120 bpm.
    EXPECT_EQ(clip.frames(), static_cast<std::size_t>(8 * kAudioSampleRate));
}

TEST(MusicTest, TailsPastTheEndSoundAtTheStart) {
    // Three samples are added up because a single one may happen to lie near zero. If the release
    // were cut off at the end, the loop would open with a C5 that is still fading in from silence.
    const AudioClip clip = Synthesize(Parse(kTune));
    // The loop's last G5 is held to the very end, so its release is heard at the start of
    // the loop: the first sample already sounds, and the seam is as smooth as the rest.
    EXPECT_GT(std::fabs(clip.samples[0]) + std::fabs(clip.samples[1]) + std::fabs(clip.samples[2]), 0.01f);
    float steepest = 0.0f;
    for (std::size_t i = 1; i < clip.samples.size(); ++i)
        steepest = std::max(steepest, std::fabs(clip.samples[i] - clip.samples[i - 1]));
    EXPECT_LE(std::fabs(clip.samples.front() - clip.samples.back()), steepest);
}

TEST(MusicTest, NoiseInAnInstrumentKeepsItsOwnGrain) {
    // A drum written as a low note must still hiss, not buzz at the note's pitch.
    const AudioClip clip = Synthesize(Parse(R"({
        "kind": "music", "tempo": 60,
        "instruments": { "hat": { "layers": [ { "wave": "noise", "freq": 0, "envelope": { "sustain": 1 } } ] } },
        "sections": { "A": { "tracks": [ { "instrument": "hat", "notes": [ "C2:4" ] } ] } },
        "form": ["A"]
    })"));
    // C2 is about 65 Hz, so noise that followed the note would cross zero only some 130 times a
    // second. The window lies well inside the four seconds of the note.
    EXPECT_GT(CrossingsPerSecond(clip, 0.5, 3.5), 10000.0);
}

// At tempo 60 a beat is one second, so the windows sit in the middle of the first and the second
// note, away from their fades. Taking the ratio of the two levels cancels the overall peak setting
// and leaves the velocity, which scales the amplitude directly.
TEST(MusicTest, TrackPanAndVelocityShapeTheMix) {
    const SoundRecipe recipe = Parse(R"({
        "kind": "music", "tempo": 60,
        "instruments": { "i": { "layers": [ { "envelope": { "sustain": 1 } } ] } },
        "sections": { "A": { "tracks": [
            { "instrument": "i", "pan": 1, "notes": [ "A4:1 A4:1@0.25 r:2" ] } ] } },
        "form": ["A"]
    })");
    const AudioClip clip = Synthesize(recipe);
    ASSERT_EQ(clip.channels, 2);
    EXPECT_NEAR(Rms(clip, 1.3, 1.7) / Rms(clip, 0.3, 0.7), 0.25, 0.02);
    double leftSum = 0.0;
    for (std::size_t i = 0; i < clip.frames(); ++i) leftSum += std::fabs(clip.samples[2 * i]);
    EXPECT_LT(leftSum, 1e-3);
}

// A half-bar loop whose pad rings on for three loops, and a click that lands on the seam.
constexpr const char* kRinging = R"({
    "kind": "music", "tempo": 120, "peakDb": -6,
    "instruments": {
        "pad": { "layers": [ { "wave": "triangle", "lowpass": 900, "pan": -0.5,
            "envelope": { "attack": 0.02, "decay": 0.1, "sustain": 0.5, "release": 5 } } ] },
        "tick": { "layers": [ { "wave": "noise", "freq": 0, "length": 0.03 } ] } },
    "sections": { "A": { "bars": 1, "tracks": [
        { "instrument": "pad", "notes": [ "C4:1 r:3" ] },
        { "instrument": "tick", "pan": 0.4, "notes": [ "r:3.99 C5:0.01" ] } ] } },
    "form": ["A"]
})";

// Reads `frames` frames from a streamed clip in pieces of `piece` frames.
std::vector<float> ReadStream(ClipReader& reader, int channels, std::size_t frames, std::size_t piece) {
    std::vector<float> out(frames * static_cast<std::size_t>(channels));
    // The last piece is shortened so that the reader never writes past the buffer: 500 frames in
    // pieces of 333 are read as 333 and 167. A piece of zero would never finish.
    for (std::size_t at = 0; at < frames; at += piece)
        reader.Read(out.data() + at * static_cast<std::size_t>(channels), std::min(piece, frames - at));
    return out;
}

// One tune has a short tail and the other a release of five seconds, so that older voices still
// sound when the loop comes round. A streamed clip holds no samples of its own, yet must count as
// rendered and report the full frame count of one loop.
TEST(MusicTest, TheStreamPlaysTheRenderedLoopOverAndOverInAnyPieces) {
    for (const char* tune : {kTune, kRinging}) {
        const SoundRecipe recipe = Parse(tune);
        const AudioClip whole = Synthesize(recipe);
        const AudioClip streamed = SynthesizeStreaming(recipe);
        ASSERT_NE(streamed.stream, nullptr);
        EXPECT_TRUE(streamed.samples.empty());
        EXPECT_TRUE(streamed.rendered());
        ASSERT_EQ(streamed.frames(), whole.frames());
        ASSERT_EQ(streamed.channels, whole.channels);
        const std::size_t loop = whole.frames();
        // The size of a read must not change the sound, whether it is a single frame or a block
        // that runs across the seam.
        for (const std::size_t piece : {std::size_t{1}, std::size_t{333}, std::size_t{4096}}) {
            const auto reader = streamed.stream->Open();
            // Later loops are made from the voices still ringing, the first from voices
            // started before it: both must be the rendered loop, sample for sample.
            const std::vector<float> heard = ReadStream(*reader, streamed.channels, 2 * loop + loop / 2, piece);
            for (std::size_t pass = 0; pass < 3; ++pass) {
                // The read covers two and a half loops, so the third pass has only half a loop
                // left to compare. Counts here are samples, not frames.
                const std::size_t n = std::min(whole.samples.size(), heard.size() - pass * whole.samples.size());
                EXPECT_TRUE(std::equal(whole.samples.begin(), whole.samples.begin() + static_cast<std::ptrdiff_t>(n),
                                       heard.begin() + static_cast<std::ptrdiff_t>(pass * whole.samples.size())))
                    << "pass " << pass << " in pieces of " << piece;
            }
            // At this point the reader is in the middle of the third loop with voices still
            // ringing. Rewinding has to drop that state and begin again as a newly opened reader
            // does.
            reader->Rewind();
            const std::vector<float> again = ReadStream(*reader, streamed.channels, 500, piece);
            EXPECT_TRUE(std::equal(again.begin(), again.end(), whole.samples.begin())) << "rewound, pieces of " << piece;
        }
    }
}

// Only the rendered loop is measured; the test above holds the stream to the same samples, so the
// peak carries over. It is taken after the tails have wrapped, where they add to the notes at the
// start.
TEST(MusicTest, TheStreamReachesTheRecipesPeak) {
    const AudioClip whole = Synthesize(Parse(kRinging));
    float peak = 0.0f;
    for (const float s : whole.samples) peak = std::max(peak, std::fabs(s));
    EXPECT_NEAR(GainToDb(peak), -6.0f, 0.01f);
}

// The same call serves both kinds of recipe: an effect comes back fully rendered with a null
// stream, so callers must look at the stream before they open it.
TEST(MusicTest, EffectsAreNotStreamed) {
    const SoundRecipe recipe = Parse(R"({"layers":[{"length":0.1,"freq":300}]})");
    const AudioClip clip = SynthesizeStreaming(recipe);
    EXPECT_EQ(clip.stream, nullptr);
    EXPECT_EQ(clip.samples, Synthesize(recipe).samples);
}

}  // namespace
}  // namespace tw
