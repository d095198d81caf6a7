#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "data/DataTestSupport.h"
#include "platform/app/App.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/time/Time.h"
#include "support/Frames.h"

namespace tw {
namespace {

AppConfig MixerConfig(const test::TempDir& dataDir) {
    AppConfig config;
    config.dataDir = dataDir.path().string();
    config.assetDir = TW_TEST_BUILD_DIR "/assets";
    return config;
}

// A sound counts as playing for its clip's length of game time, so the overlap limit lets
// the same effect start again once its copies have ended; while the game is paused its
// copies are not counted at all.
TEST(SoundManagerPlayCount, ACopyCountsForItsClipsLengthOfGameTime) {
    struct Case {
        const char* what;
        float timeScale;
        int plays;
        int countedAtOnce;   // right after the plays
        int countedMidClip;  // half the clip's length on
    };
    const std::vector<Case> cases = {
        {"one copy", 1.0f, 1, 1, 1},
        {"three copies at once", 1.0f, 3, 3, 3},
        {"paused: given back at once", 0.0f, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir data;
        App app(MixerConfig(data));
        auto* mixer = app.CreateObject("SoundManager")->AddComponent<SoundManager>();
        mixer->soundOn = true;
        ASSERT_TRUE(mixer->soundMap.count("coin"));
        const float length = mixer->soundMap.at("coin")->length();
        ASSERT_GT(length, 0.0f);

        Time::SetTimeScale(c.timeScale);
        for (int i = 0; i < c.plays; ++i) mixer->Play("coin");
        EXPECT_EQ(mixer->currentlyPlayingCount["coin"], c.countedAtOnce);
        test::StepSeconds(app, length * 0.5);
        EXPECT_EQ(mixer->currentlyPlayingCount["coin"], c.countedMidClip);
        Time::SetTimeScale(1.0f);
        test::StepSeconds(app, length + 0.1);
        EXPECT_EQ(mixer->currentlyPlayingCount["coin"], 0) << "every copy is given back after its clip";
        EXPECT_EQ(mixer->currentlyPlayingCount.at("gem"), 0) << "other sounds keep their own counts";
    }
}

TEST(SoundManagerPlayCount, TheLimitRefusesACopyTillOneHasEnded) {
    test::TempDir data;
    App app(MixerConfig(data));
    auto* mixer = app.CreateObject("SoundManager")->AddComponent<SoundManager>();
    mixer->soundOn = true;
    mixer->maxSimlutSfxOfOneType = 1;
    std::vector<bool> played;
    app.listeners().sound = [&played](const std::string&, float, float, bool p) { played.push_back(p); };
    const float length = mixer->soundMap.at("coin")->length();

    // Strictly greater: a limit of one lets two copies play at once.
    for (int i = 0; i < 3; ++i) mixer->Play("coin");
    EXPECT_EQ(played, (std::vector<bool>{true, true, false}));
    test::StepSeconds(app, length + 0.1);
    played.clear();
    mixer->Play("coin");
    EXPECT_EQ(played, (std::vector<bool>{true})) << "the ended copies no longer count";
}

}  // namespace
}  // namespace tw
