/*
 * Plays clips through the SDL audio device and checks the samples that come out, with SDL writing
 * its output to a temporary file instead of a sound card. The fixture sets SDL's environment
 * variables before a test opens the device, and removes the file once the test's device is gone.
 * Heard waits for enough output and returns it as interleaved 16-bit samples, in which Find
 * locates the start of a known sound. One test compares streamed music with the same recipe
 * rendered whole, the other checks when pitched clips end.
 */
#include "platform/sound/SdlAudio.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/audio/SoundRecipe.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

// SDL's "disk" output writes what the mixer makes to a file, here about twice as fast as it
// would be heard: what a player would hear, sample for sample.
class DiskOutputTest : public ::testing::Test {
protected:
    DiskOutputTest() {
        // SDL picks its driver when audio is opened, so these must be set before the test body
        // calls OpenSdlAudioDevice. The file member already has its value here, since members are
        // initialised before the constructor body runs.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "10", 1);
    }
    ~DiskOutputTest() override {
        unsetenv("SDL_AUDIODRIVER");
        fs::remove(file);
    }

    // The samples written so far, once there are at least `frames` stereo frames.
    std::vector<std::int16_t> Heard(std::size_t frames) {
        std::error_code ec;
        // A stereo frame is two samples of two bytes, hence the 4. The wait is bounded at 2000
        // tries of 5 ms, about ten seconds, after which whatever has been written is returned, so
        // callers check the size themselves.
        for (int tries = 0; tries < 2000 && fs::file_size(file, ec) < frames * 4; ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::ifstream in(file, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The mixer may still be writing while the file is read; halving the size drops an odd
        // last byte.
        std::vector<std::int16_t> pcm(bytes.size() / 2);
        std::memcpy(pcm.data(), bytes.data(), pcm.size() * 2);
        return pcm;
    }

    fs::path file = fs::temp_directory_path() / ("tw-disk-audio-" + std::to_string(getpid()) + ".raw");
};

// Where `want` starts in `pcm` (at a mixer block's start), or npos.
std::size_t Find(const std::vector<std::int16_t>& pcm, const std::vector<std::int16_t>& want) {
    // Steps one block of 1024 stereo frames, which is 2048 samples, so it tries 0, 2048, 4096 and
    // so on. The result counts samples, not frames.
    for (std::size_t at = 0; at + want.size() <= pcm.size(); at += 2 * 1024)
        if (std::equal(want.begin(), want.end(), pcm.begin() + static_cast<std::ptrdiff_t>(at))) return at;
    return std::string::npos;
}

TEST_F(DiskOutputTest, TheMusicIsHeardAsRenderedAndLoopsWithoutASeam) {
    std::unique_ptr<AudioDevice> device = OpenSdlAudioDevice();
    if (device->Name() != "sdl") GTEST_SKIP() << "no disk output in this SDL";
    std::string error;
    const auto recipe = ParseSoundRecipe(R"({
        "kind": "music", "tempo": 480, "peakDb": -3,
        "instruments": { "bell": { "layers": [ { "wave": "sine", "pan": 0.3,
            "envelope": { "attack": 0.01, "decay": 0.1, "sustain": 0.3, "release": 0.3 } } ] } },
        "sections": { "A": { "tracks": [ { "instrument": "bell", "notes": [ "C5:1 E5:1 G5:2" ] } ] } },
        "form": ["A"]
    })", "tune", &error);
    ASSERT_TRUE(recipe) << error;
    const AudioClip streamed = SynthesizeStreaming(*recipe);
    ASSERT_NE(streamed.stream, nullptr);
    const std::vector<std::int16_t> loop = Synthesize(*recipe).ToPcm16();  // stereo, one loop
    device->Play(3, streamed, 1.0f, 1.0f, true);
    EXPECT_TRUE(device->IsPlaying(3));
    // The loop's size counts samples of both channels, so three loops are 3 * size / 2 frames: a
    // loop of 1000 samples asks for 1500. The extra loop and the two blocks leave room for silence
    // before the music starts. The samples are taken before Pause, so no gap from it can be among
    // them.
    const std::vector<std::int16_t> heard = Heard(2 * 1024 + 3 * loop.size() / 2);
    device->Pause(3);
    EXPECT_FALSE(device->IsPlaying(3));
    device->Resume(3);
    EXPECT_TRUE(device->IsPlaying(3));
    device->Stop(3);
    EXPECT_FALSE(device->IsPlaying(3));
    device.reset();

    const std::vector<std::int16_t> start(loop.begin(), loop.begin() + 512);
    const std::size_t at = Find(heard, start);
    ASSERT_NE(at, std::string::npos) << "the loop's start is never heard";
    ASSERT_GE(heard.size(), at + 2 * loop.size());
    // Two laps are compared so that the seam is covered: the sample at loop.size() must equal
    // loop[0] again.
    for (std::size_t i = 0; i < 2 * loop.size(); ++i)
        ASSERT_EQ(heard[at + i], loop[i % loop.size()]) << "sample " << i << " of " << loop.size();
}

TEST_F(DiskOutputTest, ClipsAtAnotherPitchPlayOnceAndEnd) {
    std::unique_ptr<AudioDevice> device = OpenSdlAudioDevice();
    if (device->Name() != "sdl") GTEST_SKIP() << "no disk output in this SDL";
    const AudioClip blip("blip", 1, std::vector<float>(kAudioSampleRate / 5, 0.25f));
    EXPECT_TRUE(device->Keep(blip));
    device->Play(0, blip, 1.0f, 2.0f, false);
    // Stretched sixteen times it still plays when the quick one is long over.
    device->Play(1, blip, 1.0f, 1.0f / 16.0f, false);
    // Used only as a wait, for half a second of output. The blip lasts 0.2 s, so at pitch 2 it is
    // over after 0.1 s, while at 1/16 it runs for 3.2 s.
    Heard(kAudioSampleRate / 2);
    EXPECT_FALSE(device->IsPlaying(0));
    EXPECT_TRUE(device->IsPlaying(1));
}

}  // namespace
}  // namespace tw
