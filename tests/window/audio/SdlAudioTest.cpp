// Sound through SDL_mixer, heard by SDL's disk driver: it writes the mixed output to a
// file in real time, so a test can read back what a player would have heard.
#include "platform/sound/SdlAudio.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/app/App.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

constexpr double kPi = 3.14159265358979;

// A 440 Hz tone. With fades it starts and ends softly; without, a whole number of cycles
// makes it loop cleanly.
AudioClip Tone(double seconds, float amplitude, bool fades) {
    const auto frames = static_cast<std::size_t>(seconds * kAudioSampleRate);
    std::vector<float> s(frames);
    const double fade = 0.005 * kAudioSampleRate;
    for (std::size_t i = 0; i < frames; ++i) {
        double level = amplitude;
        if (fades) level *= std::min({1.0, i / fade, (frames - 1 - i) / fade});
        s[i] = static_cast<float>(level * std::sin(2.0 * kPi * 440.0 * static_cast<double>(i) / kAudioSampleRate));
    }
    return AudioClip("tone", 1, std::move(s));
}

void Wait(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

template <class F>
bool WaitFor(F done, double timeout) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        Wait(0.01);
    }
    return true;
}

// What the disk driver wrote: 16-bit stereo frames at 44100 Hz, as the device asks for.
struct Heard {
    std::vector<std::int16_t> samples;
    std::size_t first = 0, last = 0;  // frames of the first and last clearly audible sample
    int peak = 0;
    double Seconds() const { return peak ? static_cast<double>(last - first + 1) / kAudioSampleRate : 0.0; }
};

Heard Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Heard h;
    h.samples.resize(bytes.size() / 2);
    for (std::size_t i = 0; i < h.samples.size(); ++i)
        h.samples[i] = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                                 static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    const int threshold = 32767 / 50;
    bool any = false;
    for (std::size_t i = 0; i < h.samples.size(); ++i) {
        const int v = std::abs(static_cast<int>(h.samples[i]));
        h.peak = std::max(h.peak, v);
        if (v > threshold) {
            if (!any) h.first = i / 2;
            h.last = i / 2;
            any = true;
        }
    }
    if (!any) h.peak = 0;
    return h;
}

class SdlAudioTest : public ::testing::Test {
protected:
    SdlAudioTest() {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    }
    ~SdlAudioTest() override {
        SetAudioDevice(nullptr);
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        fs::remove(file);
    }

    // Opens the device, lets `play` use it, waits for `until`, then closes it so the
    // file is complete.
    template <class Play, class Until>
    Heard Record(Play play, Until until) {
        std::unique_ptr<AudioDevice> device = OpenSdlAudioDevice();
        EXPECT_EQ(device->Name(), "sdl");
        if (device->Name() != "sdl") return {};
        play(*device);
        EXPECT_TRUE(WaitFor([&] { return until(*device); }, 5.0));
        Wait(0.15);  // the last buffers reach the file
        device.reset();
        return Read(file);
    }

    fs::path file = fs::temp_directory_path() /
                    ("tw-disk-audio-" + std::to_string(getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".raw");
};

TEST_F(SdlAudioTest, AClipIsHeardForItsLength) {
    const AudioClip tone = Tone(0.3, 0.5f, true);
    bool startedPlaying = false;
    const Heard h = Record(
        [&](AudioDevice& d) {
            d.Play(0, tone, 1.0f, 1.0f, false);
            startedPlaying = d.IsPlaying(0);
        },
        [](AudioDevice& d) { return !d.IsPlaying(0); });
    EXPECT_TRUE(startedPlaying);
    EXPECT_NEAR(h.Seconds(), 0.3, 0.02);
    EXPECT_NEAR(h.peak, 0.5 * 32767, 0.03 * 32767);
}

TEST_F(SdlAudioTest, PitchAndVolumeShapeWhatIsHeard) {
    const AudioClip tone = Tone(0.4, 0.8f, true);
    const Heard h = Record([&](AudioDevice& d) { d.Play(5, tone, 0.5f, 2.0f, false); },
                           [](AudioDevice& d) { return !d.IsPlaying(5); });
    EXPECT_NEAR(h.Seconds(), 0.2, 0.02);  // twice as fast
    EXPECT_NEAR(h.peak, 0.4 * 32767, 0.03 * 32767);
}

TEST_F(SdlAudioTest, MusicLoopsWithoutGapsUntilStopped) {
    const AudioClip loop = Tone(0.2, 0.4f, false);  // 88 whole cycles
    std::unique_ptr<AudioDevice> device = OpenSdlAudioDevice();
    ASSERT_EQ(device->Name(), "sdl");
    device->PlayMusic(loop, 1.0f);
    Wait(0.7);
    EXPECT_TRUE(device->IsMusicPlaying());
    device->PauseMusic();
    EXPECT_FALSE(device->IsMusicPlaying());
    device->ResumeMusic();
    EXPECT_TRUE(device->IsMusicPlaying());
    device->StopMusic();
    EXPECT_FALSE(device->IsMusicPlaying());
    Wait(0.15);
    device.reset();
    const Heard h = Read(file);
    EXPECT_GT(h.Seconds(), 0.6);
    // Every 10 ms stretch of the span is loud: no gap where the loop turns round.
    const std::size_t window = kAudioSampleRate / 100;
    for (std::size_t f = h.first; f + window <= h.last; f += window) {
        double sum = 0.0;
        for (std::size_t i = f; i < f + window; ++i) sum += std::pow(h.samples[2 * i] / 32767.0, 2);
        EXPECT_GT(std::sqrt(sum / window), 0.2) << "gap at " << static_cast<double>(f) / kAudioSampleRate << " s";
    }
}

TEST_F(SdlAudioTest, InstalledOutputPlaysAudioSourcesClips) {
    AppConfig config;
    config.dataDir = (fs::temp_directory_path() / ("tw-audio-src-" + std::to_string(getpid()))).string();
    {
        App app(config);
        AddClip(Tone(0.1, 0.5f, true));
        ASSERT_TRUE(InstallSdlAudio());
        EXPECT_EQ(Audio().Name(), "sdl");
        AudioSource* source = app.CreateObject("speaker")->AddComponent<AudioSource>();
        source->clip = "tone";
        source->Play();
        EXPECT_TRUE(source->isPlaying());
        EXPECT_TRUE(WaitFor([&] { return !source->isPlaying(); }, 5.0));
        Wait(0.15);
    }
    SetAudioDevice(nullptr);
    ClearClipCache();
    EXPECT_NEAR(Read(file).Seconds(), 0.1, 0.02);
    fs::remove_all(config.dataDir);
}

TEST(SdlAudioFailureTest, NoDeviceMeansSilenceAndOneLogLine) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    AppConfig config;
    config.dataDir = (fs::temp_directory_path() / ("tw-audio-fail-" + std::to_string(getpid()))).string();
    App app(config);
    EXPECT_FALSE(InstallSdlAudio());
    EXPECT_EQ(Audio().Name(), "null");
    // The game carries on: sounds are accepted and time out as if heard.
    Audio().Play(0, Tone(0.1, 0.5f, true), 1.0f, 1.0f, false);
    Audio().PlayMusic(Tone(0.1, 0.5f, true), 1.0f);
    EXPECT_TRUE(Audio().IsMusicPlaying());
    const auto lines = app.log().Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("audio: no sound output", 0), 0u) << lines[0];
    SetAudioDevice(nullptr);
    unsetenv("SDL_AUDIODRIVER");
    fs::remove_all(config.dataDir);
}

}  // namespace
}  // namespace tw
