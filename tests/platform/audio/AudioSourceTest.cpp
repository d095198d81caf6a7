/*
 * Drives AudioSource components through the frame loop and checks what reaches the output: on
 * which channel, at what volume, for how long. A source finds its clip by name in a shared cache
 * and plays it on the current audio device, here mostly a NullAudioDevice that makes no sound but
 * keeps time and a history. The later tests turn to the cache itself: loading recipes from the
 * asset folder, and when samples are rendered, handed over or dropped as the device changes. Cache
 * and device are not part of the fixture's members, so it resets both.
 */
#include "platform/audio/AudioSource.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/app/App.h"
#include "platform/audio/Audio.h"
#include "platform/audio/NullAudioDevice.h"
#include "support/Frames.h"

namespace tw {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The process id and test name keep parallel runs apart, and remove_all clears what an earlier run
// with the same id left. It asks gtest for the current test, so it may only be called while one
// runs; the fixture's members are set up within that time.
fs::path MakeTempDir() {
    fs::path dir = fs::temp_directory_path() / ("tw-audio-" + std::to_string(getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "assets" / "sounds");
    return dir;
}

AppConfig ConfigIn(const fs::path& dir) {
    AppConfig config;
    config.dataDir = (dir / "data").string();
    config.assetDir = (dir / "assets").string();
    config.seed = 1;
    return config;
}

class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() {
        auto owned = std::make_unique<NullAudioDevice>();
        // The audio layer takes ownership, so this raw pointer is good only until the next
        // SetAudioDevice. Tests that put in another device must not use it afterwards.
        device = owned.get();
        SetAudioDevice(std::move(owned));
        ClearClipCache();
        AddClip(AudioClip("beep", 1, std::vector<float>(kAudioSampleRate / 2, 0.1f)));  // 0.5 s
    }
    // Runs while app still exists, since members are destroyed after this body. Emptying the cache
    // and taking the device out keeps this test's clips away from the next one.
    ~AudioSourceTest() override {
        ClearClipCache();
        SetAudioDevice(nullptr);
        fs::remove_all(dir);
    }

    AudioSource& NewSource(const std::string& name = "speaker") {
        AudioSource* s = app.CreateObject(name)->AddComponent<AudioSource>();
        s->clip = "beep";
        return *s;
    }
    int CountLines(const std::string& part) {
        const auto lines = app.log().Lines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }

    // Must stay above app: members are built in declaration order, and app's initializer reads
    // this path.
    fs::path dir = MakeTempDir();
    App app{ConfigIn(dir)};
    NullAudioDevice* device = nullptr;
};

TEST_F(AudioSourceTest, PlaysForTheClipsLengthOnTheUnscaledClock) {
    AudioSource& s = NewSource();
    test::StepFrames(app, 1);
    s.Play();
    EXPECT_TRUE(s.isPlaying());
    // Sound runs on real time: a paused game (time scale 0) does not hold it.
    Time::SetTimeScale(0.0f);
    test::StepSeconds(app, 0.45);
    EXPECT_TRUE(s.isPlaying());
    test::StepSeconds(app, 0.1);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, PitchShortensThePlay) {
    AudioSource& s = NewSource();
    s.pitch = 2.0f;
    s.Play();
    test::StepSeconds(app, 0.3);
    EXPECT_FALSE(s.isPlaying());
    ASSERT_FALSE(device->History().empty());
    EXPECT_FLOAT_EQ(device->History().back().pitch, 2.0f);
}

TEST_F(AudioSourceTest, EverySourceAndEveryCopyHasItsOwnChannel) {
    AudioSource& a = NewSource("a");
    AudioSource& b = NewSource("b");
    a.Play();
    b.Play();
    // The copy is made while its original plays, yet begins without a channel: it must not share
    // or take over the one it was copied from.
    AudioSource* copy = Instantiate(a);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->channel(), -1);  // nothing played yet
    copy->Play();
    EXPECT_NE(a.channel(), b.channel());
    EXPECT_NE(copy->channel(), a.channel());
    EXPECT_NE(copy->channel(), b.channel());
    EXPECT_TRUE(a.isPlaying() && b.isPlaying() && copy->isPlaying());

    // A destroyed source gives its channel back, silenced, for the next source.
    const int freed = a.channel();
    // The destruction is complete after the following step, and a must not be touched from then
    // on; that is why its channel was read beforehand.
    Destroy(&a.gameObject());
    test::StepFrames(app, 1);
    EXPECT_FALSE(device->IsPlaying(freed));
    AudioSource& c = NewSource("c");
    c.Play();
    EXPECT_EQ(c.channel(), freed);
}

TEST_F(AudioSourceTest, VolumeMuteAndOneShotScaleReachTheDevice) {
    AudioSource& s = NewSource();
    s.volume = 0.5f;
    s.Play();
    EXPECT_FLOAT_EQ(device->Channel(s.channel()).volume, 0.5f);
    s.PlayOneShot("beep", 0.5f);
    EXPECT_FLOAT_EQ(device->Channel(s.channel()).volume, 0.25f);
    s.mute = true;
    // mute and volume are plain fields, so a change reaches the device only when a frame runs.
    test::StepFrames(app, 1);
    EXPECT_FLOAT_EQ(device->Channel(s.channel()).volume, 0.0f);
    EXPECT_TRUE(s.isPlaying());  // muted sound still runs its course
    s.mute = false;
    // The last play was the one-shot at scale 0.5, so the new volume gives 0.8 * 0.5 = 0.4.
    s.volume = 0.8f;
    test::StepFrames(app, 1);
    EXPECT_FLOAT_EQ(device->Channel(s.channel()).volume, 0.4f);  // the one-shot's scale holds
}

TEST_F(AudioSourceTest, OneShotIgnoresLoopAndTheSourcesClip) {
    AddClip(AudioClip("blip", 1, std::vector<float>(kAudioSampleRate / 10, 0.1f)));
    AudioSource& s = NewSource();
    s.loop = true;
    s.PlayOneShot("blip");
    EXPECT_EQ(device->Channel(s.channel()).clip, "blip");
    test::StepSeconds(app, 0.2);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, PauseHoldsThePlaceAndUnPauseGoesOn) {
    AudioSource& s = NewSource();
    s.Play();
    test::StepSeconds(app, 0.2);
    s.Pause();
    EXPECT_FALSE(s.isPlaying());
    // The 2 s pause is longer than the whole clip and must not count. Play time is 0.2 + 0.2 = 0.4
    // s at the next timed check and 0.55 s at the last, past the 0.5 s length.
    test::StepSeconds(app, 2.0);
    s.UnPause();
    EXPECT_TRUE(s.isPlaying());
    test::StepSeconds(app, 0.2);
    EXPECT_TRUE(s.isPlaying());
    test::StepSeconds(app, 0.15);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, LoopPlaysUntilStoppedOrDisabled) {
    AudioSource& s = NewSource();
    s.loop = true;
    s.Play();
    test::StepSeconds(app, 3.0);
    EXPECT_TRUE(s.isPlaying());
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
    s.Play();
    // Deactivating silences the source at once, without a frame step.
    s.gameObject().SetActive(false);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenTheObjectWakes) {
    app.BeginConstruction();
    AudioSource& s = NewSource();
    s.playOnAwake = true;
    s.loop = true;
    // Still under construction, the source has not woken, which leaves time to set playOnAwake and
    // loop after adding the component.
    EXPECT_FALSE(s.isPlaying());
    app.EndConstruction();
    test::StepFrames(app, 1);
    EXPECT_TRUE(s.isPlaying());
}

TEST_F(AudioSourceTest, NoClipOrAnUnknownOneStaysSilent) {
    AudioSource& s = NewSource();
    s.clip.clear();
    s.Play();
    EXPECT_FALSE(s.isPlaying());
    s.clip = "nosuchsound";
    s.Play();
    // Played twice on purpose: the unknown name is logged once, and neither try reaches the
    // device.
    s.Play();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(device->History().empty());
    EXPECT_EQ(CountLines("nosuchsound"), 1);
}

TEST_F(AudioSourceTest, WhenEveryChannelIsTakenTheNextSourceIsSilent) {
    std::vector<AudioSource*> sources;
    for (int i = 0; i < kAudioChannels; ++i) {
        sources.push_back(&NewSource("s" + std::to_string(i)));
        sources.back()->Play();
    }
    AudioSource& extra = NewSource("extra");
    // Running sources keep their channels; the late one gets -1 and a log line instead of cutting
    // another off.
    extra.Play();
    EXPECT_FALSE(extra.isPlaying());
    EXPECT_EQ(extra.channel(), -1);
    EXPECT_EQ(CountLines("every audio channel is taken"), 1);
    for (AudioSource* s : sources) EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, LoadClipRendersARecipeFromTheAssetsOnce) {
    // The stream is a temporary, closed at the end of the statement, so the recipe is complete on
    // disk before LoadClip reads it.
    std::ofstream(dir / "assets" / "sounds" / "chirp.json")
        << R"({"peakDb":-12,"layers":[{"freq":1000,"length":0.12}]})";
    std::ofstream(dir / "assets" / "sounds" / "broken.json") << R"({"layers":[{"wave":"buzz","length":0.1}]})";
    AudioClip* chirp = LoadClip("chirp");
    ASSERT_NE(chirp, nullptr);
    EXPECT_EQ(chirp->name, "chirp");
    EXPECT_NEAR(chirp->length(), 0.12f, 0.001f);
    EXPECT_EQ(LoadClip("chirp"), chirp);

    EXPECT_EQ(LoadClip("broken"), nullptr);
    // The second call returns null again but adds no second log line.
    EXPECT_EQ(LoadClip("broken"), nullptr);
    EXPECT_EQ(CountLines("broken.json: layers[0].wave"), 1);
    EXPECT_EQ(LoadClip("missing"), nullptr);
    EXPECT_EQ(CountLines("missing.json"), 1);
    for (const char* bad : {"../chirp", "sounds/chirp", ""}) EXPECT_EQ(LoadClip(bad), nullptr) << bad;
}

TEST_F(AudioSourceTest, AddClipReplacesInPlace) {
    AudioClip* before = LoadClip("beep");
    const auto oldId = before->id;
    // The cache keeps the same AudioClip object, so pointers handed out before stay good and see
    // the new content, while the fresh id marks it as changed.
    AudioClip* after = AddClip(AudioClip("beep", 2, std::vector<float>(10, 0.0f)));
    EXPECT_EQ(after, before);
    EXPECT_EQ(after->channels, 2);
    EXPECT_NE(after->id, oldId);  // devices must not play a stale conversion
}

// Output that someone hears, in miniature: it wants samples and notes what it was given.
class HearingDevice final : public AudioDevice {
public:
    // Belongs to the test, which can still read it after the device has been replaced; it must
    // outlive each play.
    std::vector<std::size_t>* heard;
    bool keeps = false;  // keeps its own copy of every clip offered
    std::vector<std::uint64_t> kept;
    explicit HearingDevice(std::vector<std::size_t>* log, bool keepsCopies = false) : heard(log), keeps(keepsCopies) {}
    // Returning true tells the cache that the device holds the clip, upon which the cache gives up
    // its samples.
    bool Keep(const AudioClip& clip) override {
        if (keeps) kept.push_back(clip.id);
        return keeps;
    }
    std::string_view Name() const override { return "hearing"; }
    bool Open() override { return true; }
    bool IsOpen() const override { return true; }
    void Play(int, const AudioClip& clip, float, float, bool) override { heard->push_back(clip.samples.size()); }
    bool IsPlaying(int) const override { return false; }
    void Stop(int) override {}
    void Pause(int) override {}
    void Resume(int) override {}
    void SetVolume(int, float) override {}
    void PlayMusic(const AudioClip& clip, float, float) override { heard->push_back(clip.samples.size()); }
    void PauseMusic() override {}
    void ResumeMusic() override {}
    void StopMusic() override {}
    void SetMusicVolume(float) override {}
    bool IsMusicPlaying() const override { return false; }
};

TEST_F(AudioSourceTest, SilentOutputSkipsRenderingUntilARealDeviceArrives) {
    std::ofstream(dir / "assets" / "sounds" / "chirp.json")
        << R"({"peakDb":-12,"layers":[{"freq":1000,"length":0.12,"pan":0.5}]})";
    AudioClip* chirp = LoadClip("chirp");
    ASSERT_NE(chirp, nullptr);
    EXPECT_FALSE(chirp->rendered());
    EXPECT_TRUE(chirp->samples.empty());
    // Length and channel count are known from the recipe before rendering: 0.12 s rounded to the
    // nearest frame, and two channels because the layer is panned.
    const std::size_t frames = chirp->frames();
    EXPECT_EQ(frames, static_cast<std::size_t>(0.12 * kAudioSampleRate + 0.5));
    EXPECT_EQ(chirp->channels, 2);

    std::vector<std::size_t> heard;
    SetAudioDevice(std::make_unique<HearingDevice>(&heard));
    EXPECT_EQ(LoadClip("chirp"), chirp);  // rendered in place
    EXPECT_TRUE(chirp->rendered());
    EXPECT_EQ(chirp->frames(), frames);
    AudioSource& s = NewSource();
    s.clip = "chirp";
    s.Play();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], 2 * frames);
    // Clips loaded while someone listens are rendered at once.
    std::ofstream(dir / "assets" / "sounds" / "chirp2.json") << R"({"layers":[{"length":0.05}]})";
    EXPECT_TRUE(LoadClip("chirp2")->rendered());
    EXPECT_FALSE(LoadClip("chirp2")->samples.empty());
}

TEST_F(AudioSourceTest, AnOutputThatKeepsItsOwnCopyLeavesTheCacheWithoutSamples) {
    for (const char* name : {"chirp", "chirp2"})
        std::ofstream(dir / "assets" / "sounds" / (std::string(name) + ".json")) << R"({"layers":[{"freq":1000,"length":0.12}]})";
    std::ofstream(dir / "assets" / "sounds" / "tune.json") << R"({"kind":"music","tempo":120,
        "instruments":{"i":{"layers":[{"envelope":{"sustain":1}}]}},
        "sections":{"A":{"tracks":[{"instrument":"i","notes":["C4:4"]}]}},"form":["A"]})";
    AudioClip* early = LoadClip("chirp");  // silent output first: rendered when a device comes
    std::vector<std::size_t> heard;
    auto keeping = std::make_unique<HearingDevice>(&heard, true);
    // Hides the fixture's device, whose object the next line replaces. This pointer in turn goes
    // bad at the second SetAudioDevice below.
    HearingDevice* device = keeping.get();
    SetAudioDevice(std::move(keeping));
    AudioClip* tune = LoadClip("tune");
    AudioClip* late = LoadClip("chirp2");  // loaded while the device listens
    for (AudioClip* clip : {early, late}) {
        ASSERT_NE(clip, nullptr);
        EXPECT_TRUE(clip->samples.empty());
        EXPECT_EQ(clip->samples.capacity(), 0u);  // its storage given back, not only emptied
        EXPECT_TRUE(clip->heldByOutput);
        EXPECT_TRUE(clip->rendered());
        EXPECT_EQ(clip->frames(), static_cast<std::size_t>(0.12 * kAudioSampleRate + 0.5));
    }
    // early comes first because it was already in the cache when the device arrived; tune was
    // loaded before late and is absent.
    EXPECT_EQ(device->kept, (std::vector<std::uint64_t>{early->id, late->id}));
    // Music is never held whole: it streams, and the device is not asked to keep it.
    ASSERT_NE(tune, nullptr);
    EXPECT_NE(tune->stream, nullptr);
    EXPECT_TRUE(tune->samples.empty());
    // One four-beat note at 120 beats a minute lasts 4 * 0.5 = 2 s.
    EXPECT_EQ(tune->frames(), static_cast<std::size_t>(2 * kAudioSampleRate));
    // The next output has none of the old one's copies: the clip is rendered again for it.
    SetAudioDevice(std::make_unique<HearingDevice>(&heard));
    EXPECT_EQ(LoadClip("chirp"), early);
    EXPECT_FALSE(early->heldByOutput);
    // The recipe has no pan, so the clip is mono and has as many samples as frames.
    EXPECT_EQ(early->samples.size(), early->frames());
    EXPECT_NE(tune->stream, nullptr);
}

TEST(AudioTest, ALaterAppReadsItsOwnAssetFolder) {
    const fs::path dir = fs::temp_directory_path() / ("tw-audio-apps-" + std::to_string(getpid()));
    AudioClip* first = nullptr;
    // Each app has its own blip.json, of a different length. The cached clip outlives the first
    // App, so the second LoadClip must read the new folder instead of returning the old content,
    // and does so into the same object.
    for (const float length : {0.1f, 0.2f}) {
        const fs::path app = dir / std::to_string(length);
        fs::create_directories(app / "assets" / "sounds");
        std::ofstream(app / "assets" / "sounds" / "blip.json")
            << R"({"layers":[{"length":)" << length << "}]}";
        App running(ConfigIn(app));
        AudioClip* blip = LoadClip("blip");
        ASSERT_NE(blip, nullptr);
        EXPECT_NEAR(blip->length(), length, 0.001f);
        if (!first) first = blip;
        EXPECT_EQ(blip, first);  // the same clip, read again
    }
    ClearClipCache();
    fs::remove_all(dir);
}

TEST(AudioTest, TheDefaultOutputIsSilent) {
    // Passing null does not leave the program without a device: a silent one steps in, so Audio()
    // can still be called.
    SetAudioDevice(nullptr);
    EXPECT_EQ(Audio().Name(), "null");
    EXPECT_TRUE(Audio().IsOpen());
}

}  // namespace
}  // namespace tw
