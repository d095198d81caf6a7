/*
 * Writes a small clip to a temporary WAV file and reads it back, then checks that a file without
 * proper contents and a missing file are refused.
 */
#include "platform/audio/Wav.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace tw {
namespace {

TEST(WavTest, WrittenClipReadsBackWithinSixteenBits) {
    const auto file = std::filesystem::temp_directory_path() / ("tw-wav-" + std::to_string(getpid()) + ".wav");
    AudioClip clip("stereo", 2, {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 0.25f, 2.0f, -2.0f});
    ASSERT_TRUE(WriteWav(file, clip));
    // A 44-byte header, then eight samples of two bytes each.
    EXPECT_EQ(std::filesystem::file_size(file), 44u + 16u);
    const auto back = ReadWav(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->channels, 2);
    EXPECT_EQ(back->sampleRate, kAudioSampleRate);
    ASSERT_EQ(back->samples.size(), clip.samples.size());
    // Values beyond full scale come back clipped to 1 or -1. The margin is two steps of a 16-bit
    // sample.
    for (std::size_t i = 0; i < clip.samples.size(); ++i)
        EXPECT_NEAR(back->samples[i], std::clamp(clip.samples[i], -1.0f, 1.0f), 1.0f / 16384) << i;
    std::filesystem::remove(file);
}

TEST(WavTest, OtherFilesAreRefused) {
    const auto file = std::filesystem::temp_directory_path() / ("tw-notwav-" + std::to_string(getpid()) + ".wav");
    std::ofstream(file) << "RIFF....WAVEjunk";
    std::string error;
    EXPECT_FALSE(ReadWav(file, &error));
    EXPECT_FALSE(error.empty());
    // The error text is optional, so a caller may leave it out.
    EXPECT_FALSE(ReadWav(file.string() + ".missing"));
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace tw
