/*
 * Checks ClipFeed, which turns a clip into 16-bit samples for an output of a given rate and
 * channel count. A feed is built from an opened clip, the clip itself, the output format, a pitch
 * and a loop flag, then pulled with Write in pieces of varying size. The tests mostly use ramps
 * whose samples can be predicted, and compare single frames, whole passes and repeated rounds.
 */
#include "platform/audio/ClipFeed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio/SoundRecipe.h"

namespace tw {
namespace {

// A mono ramp: every frame a different, easily predicted value.
AudioClip Ramp(std::size_t frames, int channels = 1) {
    // Frame i holds 0.001 * (i + 1) on the first channel and its negative on the others, so frame
    // 9 is 0.010 and -0.010. The opposite signs make a fold from stereo to mono come out as 0.
    std::vector<float> s(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = 0.001f * static_cast<float>(i / static_cast<std::size_t>(channels) + 1) *
                                                     (i % static_cast<std::size_t>(channels) == 0 ? 1.0f : -1.0f);
    return AudioClip("ramp", channels, std::move(s));
}

std::int16_t Pcm(float s) { return static_cast<std::int16_t>(std::lround(s * 32767.0f)); }

std::vector<std::int16_t> Feed(ClipFeed& feed, std::size_t frames, std::size_t piece, int channels) {
    std::vector<std::int16_t> out(frames * static_cast<std::size_t>(channels));
    // Pulls the output in pieces, the last one cut to what is left, so a feed that loses its place
    // between Write calls shows up.
    for (std::size_t at = 0; at < frames; at += piece)
        feed.Write(out.data() + at * static_cast<std::size_t>(channels), std::min(piece, frames - at));
    return out;
}

TEST(ClipFeedTest, ConvertsToTheOutputsRateChannelsAndPitch) {
    const AudioClip mono = Ramp(100);
    const AudioClip stereo = Ramp(100, 2);
    const struct {
        const AudioClip* clip;
        OutputFormat out;
        float pitch;
        // Output frames, not clip frames. The positions read may run from 0 to the clip's last
        // frame, 99: in steps of 2 that is 0 to 98, 50 frames; in steps of 0.5 it is 0 to 99, 199
        // frames.
        std::size_t frames;
        std::size_t frame;      // a frame to look at
        std::vector<float> is;  // its samples
    } cases[] = {
        {&mono, {kAudioSampleRate, 2}, 1.0f, 100, 9, {0.010f, 0.010f}},       // mono on both sides
        {&stereo, {kAudioSampleRate, 1}, 1.0f, 100, 9, {0.0f}},               // stereo folded to mono
        {&stereo, {kAudioSampleRate, 2}, 1.0f, 100, 9, {0.010f, -0.010f}},
        {&mono, {kAudioSampleRate, 1}, 2.0f, 50, 9, {0.019f}},                // twice as fast: every other frame
        {&mono, {2 * kAudioSampleRate, 1}, 1.0f, 199, 9, {0.0055f}},          // twice the rate: between frames
        {&mono, {kAudioSampleRate, 1}, 0.5f, 199, 198, {0.100f}},             // ends on the clip's last frame
    };
    // At twice the output rate frame 9 lies at clip position 4.5, halfway between 0.005 and 0.006,
    // hence 0.0055. The tolerance is one 16-bit step.
    for (const auto& c : cases) {
        ClipFeed feed(OpenClip(*c.clip), *c.clip, c.out, c.pitch, false);
        ASSERT_TRUE(feed.usable());
        EXPECT_EQ(feed.length(), c.frames) << c.out.rate << " " << c.pitch;
        const std::vector<std::int16_t> pcm = Feed(feed, feed.length(), 7, c.out.channels);
        for (int ch = 0; ch < c.out.channels; ++ch)
            EXPECT_NEAR(pcm[c.frame * static_cast<std::size_t>(c.out.channels) + static_cast<std::size_t>(ch)],
                        Pcm(c.is[static_cast<std::size_t>(ch)]), 1)
                << c.out.rate << " " << c.pitch << " channel " << ch;
    }
}

TEST(ClipFeedTest, AtTheClipsOwnRateTheSamplesAreTheClipsOwn) {
    const AudioClip clip = Synthesize(*ParseSoundRecipe(R"({"layers":[{"length":0.05,"freq":700,"pan":0.3}]})", "t", nullptr));
    EXPECT_EQ(ConvertClip(clip, {kAudioSampleRate, 2}), clip.ToPcm16());
    // The output's copy read back converts to itself: other pitches are made from it.
    const std::vector<std::int16_t> copy = ConvertClip(clip, {kAudioSampleRate, 2});
    ClipFeed again(ReadPcm16(copy.data(), clip.frames(), 2), clip, {kAudioSampleRate, 2}, 1.0f, false);
    EXPECT_EQ(Feed(again, again.length(), 100, 2), copy);
}

TEST(ClipFeedTest, ALoopGoesRoundAndAnythingElseEndsInSilence) {
    const AudioClip clip = Ramp(64);
    for (const float pitch : {1.0f, 1.5f}) {
        ClipFeed once(OpenClip(clip), clip, {48000, 1}, pitch, false);
        const std::vector<std::int16_t> pass = Feed(once, once.length(), 5, 1);
        // Having given out the last frame is not yet finished; that shows only once a Write has
        // asked for more.
        EXPECT_FALSE(once.finished());
        const std::vector<std::int16_t> after = Feed(once, 10, 3, 1);
        EXPECT_TRUE(once.finished());
        EXPECT_EQ(after, std::vector<std::int16_t>(10, 0));

        ClipFeed looping(OpenClip(clip), clip, {48000, 1}, pitch, true);
        const std::vector<std::int16_t> heard = Feed(looping, 3 * pass.size() + 11, 13, 1);
        EXPECT_FALSE(looping.finished());
        // Each round must equal the single pass frame for frame, so no fraction of a step may
        // carry over from one round into the next.
        for (std::size_t i = 0; i < heard.size(); ++i) ASSERT_EQ(heard[i], pass[i % pass.size()]) << "frame " << i;
    }
}

TEST(ClipFeedTest, ShapesItCannotServeAreRefused) {
    const AudioClip empty("empty", 1, {});
    const AudioClip many("many", 9, std::vector<float>(90, 0.1f));
    const AudioClip ok = Ramp(10);
    EXPECT_FALSE(ClipFeed(OpenClip(empty), empty, {}, 1.0f, true).usable());
    EXPECT_FALSE(ClipFeed(OpenClip(many), many, {}, 1.0f, false).usable());
    EXPECT_FALSE(ClipFeed(OpenClip(ok), ok, {0, 2}, 1.0f, false).usable());
    EXPECT_TRUE(ConvertClip(empty, {}).empty());
    // A refused feed writes silence rather than nothing.
    ClipFeed refused(OpenClip(empty), empty, {}, 1.0f, true);
    // Filled with 5 so that untouched samples would show; 4 frames in the default format are 8
    // samples. The feed counts as finished although its loop flag is set.
    std::vector<std::int16_t> out(8, 5);
    refused.Write(out.data(), 4);
    EXPECT_EQ(out, std::vector<std::int16_t>(8, 0));
    EXPECT_TRUE(refused.finished());
}

}  // namespace
}  // namespace tw
