/*
 * Checks the timekeeping of NullAudioDevice, which plays nothing but answers as if it did. From a
 * clock function, the clip's length and the pitch it works out whether a channel or the music is
 * still sounding. The tests move the clock by hand, so no real time has to pass.
 */
#include "platform/audio/NullAudioDevice.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

AudioClip Clip(const char* name, float seconds) {
    return AudioClip(name, 1, std::vector<float>(static_cast<std::size_t>(seconds * kAudioSampleRate), 0.1f));
}

class NullAudioDeviceTest : public ::testing::Test {
protected:
    double now = 10.0;
    // The lambda reads the fixture's now, so assigning it moves the device's time at once. now is
    // declared first and so has its value before the device could ask for it.
    NullAudioDevice device{[this] { return now; }};
    AudioClip half = Clip("half", 0.5f);
};

TEST_F(NullAudioDeviceTest, ChannelPlaysForTheClipsLengthOverPitch) {
    const struct {
        float pitch;
        // Length over the size of the pitch: 0.5 / 2 = 0.25, and -2 gives the same, its sign being
        // ignored.
        double sounding;  // seconds
    } cases[] = {{1.0f, 0.5}, {2.0f, 0.25}, {0.5f, 1.0}, {-2.0f, 0.25}};
    for (const auto& c : cases) {
        now = 10.0;
        device.Play(3, half, 1.0f, c.pitch, false);
        now = 10.0 + c.sounding - 0.01;
        EXPECT_TRUE(device.IsPlaying(3)) << c.pitch;
        now = 10.0 + c.sounding + 0.01;
        EXPECT_FALSE(device.IsPlaying(3)) << c.pitch;
    }
}

TEST_F(NullAudioDeviceTest, ChannelsAreIndependentAndOutOfRangeIsIgnored) {
    device.Play(0, half, 1.0f, 1.0f, false);
    device.Play(kAudioChannels, half, 1.0f, 1.0f, false);
    device.Play(-1, half, 1.0f, 1.0f, false);
    EXPECT_TRUE(device.IsPlaying(0));
    EXPECT_FALSE(device.IsPlaying(1));
    EXPECT_FALSE(device.IsPlaying(kAudioChannels));
    EXPECT_FALSE(device.IsPlaying(-1));
    // Only the play on channel 0 was accepted; the two out of range leave no history.
    EXPECT_EQ(device.History().size(), 1u);
    device.Stop(1);
    EXPECT_TRUE(device.IsPlaying(0));
    device.Stop(0);
    EXPECT_FALSE(device.IsPlaying(0));
}

TEST_F(NullAudioDeviceTest, LoopsRunUntilStoppedAndReplayRestarts) {
    device.Play(2, half, 0.5f, 1.0f, true);
    now += 100.0;
    EXPECT_TRUE(device.IsPlaying(2));
    // Playing again replaces the loop with a one-shot that runs out.
    device.Play(2, half, 0.5f, 1.0f, false);
    now += 0.6;
    EXPECT_FALSE(device.IsPlaying(2));
}

TEST_F(NullAudioDeviceTest, PauseKeepsTheTimeLeft) {
    device.Play(1, half, 1.0f, 1.0f, false);
    now += 0.2;
    device.Pause(1);
    EXPECT_FALSE(device.IsPlaying(1));
    now += 5.0;  // however long the pause
    device.Resume(1);
    // 0.2 s were used before the pause, leaving 0.3 s: at 0.29 s after resuming it still sounds,
    // at 0.31 s it is over.
    now += 0.29;
    EXPECT_TRUE(device.IsPlaying(1));
    now += 0.02;
    EXPECT_FALSE(device.IsPlaying(1));
    // Resuming a finished channel does not bring it back.
    device.Resume(1);
    EXPECT_FALSE(device.IsPlaying(1));
}

TEST_F(NullAudioDeviceTest, VolumeIsKeptAndClamped) {
    device.Play(0, half, 1.7f, 1.0f, false);
    EXPECT_FLOAT_EQ(device.Channel(0).volume, 1.0f);
    device.SetVolume(0, 0.25f);
    EXPECT_FLOAT_EQ(device.Channel(0).volume, 0.25f);
    device.SetVolume(0, -1.0f);
    EXPECT_FLOAT_EQ(device.Channel(0).volume, 0.0f);
}

TEST_F(NullAudioDeviceTest, ANewClockEndsWhatPlayedBefore) {
    device.Play(0, half, 1.0f, 1.0f, true);
    // The loop would otherwise run until stopped; a clock reading earlier than the start of the
    // play ends it.
    now = 0.0;  // a fresh app's clock starts again at zero
    EXPECT_FALSE(device.IsPlaying(0));
}

TEST_F(NullAudioDeviceTest, MusicLoopsPausesResumesAndStops) {
    EXPECT_FALSE(device.IsMusicPlaying());
    device.PauseMusic();  // nothing to pause
    device.ResumeMusic();
    EXPECT_FALSE(device.IsMusicPlaying());
    device.PlayMusic(half, 0.375f);
    now += 3600.0;
    EXPECT_TRUE(device.IsMusicPlaying());
    device.PauseMusic();
    EXPECT_FALSE(device.IsMusicPlaying());
    device.SetMusicVolume(0.0f);
    device.ResumeMusic();
    EXPECT_TRUE(device.IsMusicPlaying());  // volume 0 still plays
    EXPECT_FLOAT_EQ(device.Music().volume, 0.0f);
    device.StopMusic();
    EXPECT_FALSE(device.IsMusicPlaying());
    // Pausing and resuming add no entry, and music is noted under channel -1.
    ASSERT_EQ(device.History().size(), 1u);
    EXPECT_EQ(device.History()[0].channel, -1);
    EXPECT_EQ(device.History()[0].clip, "half");
}

TEST_F(NullAudioDeviceTest, AnEmptyClipIsOverAtOnce) {
    device.Play(0, Clip("empty", 0.0f), 1.0f, 1.0f, false);
    // Asked at the very moment of the start: a clip whose end equals the current time no longer
    // counts as playing.
    EXPECT_FALSE(device.IsPlaying(0));
}

}  // namespace
}  // namespace tw
