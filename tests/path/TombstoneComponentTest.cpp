// The tombstone's landing sound, asked for by its drop animation.
#include <optional>

#include "path/TombstoneComponent.h"
#include "path/TrapFixture.h"

namespace tw::test {
namespace {

using TombstoneTest = HazardScene;

// One ask when sfxName is set, with the volume taken from SoundManager, and none at all when the
// name is empty.
TEST_F(TombstoneTest, TheDropSoundPlaysAtTheMixersVolumeWhenItHasOne) {
    SoundManager::Instance()->volume = 0.7f;
    auto* stone = app.CreateObject("stone")->AddComponent<TombstoneComponent>();
    stone->sfxName = "tombstone";
    // Drops earlier asks, so that the single one counted below comes from the call.
    SoundAsks();
    EXPECT_TRUE(stone->Call("MakeDropSound"));  // as its animation event calls it
    const std::vector<SoundAsk> asks = SoundAsks();
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(asks[0].name, "tombstone");
    EXPECT_FLOAT_EQ(asks[0].volume, 0.7f);

    stone->sfxName.clear();
    stone->MakeDropSound();
    EXPECT_TRUE(SoundAsks().empty());
}

}  // namespace
}  // namespace tw::test

namespace tw::test {
namespace {

using TombstoneContent = HazardContent;

// Kills the champion on (2,0) and follows the stone from its appearance through the landing, then
// compares the recorded cell and the dumped position.
TEST_F(TombstoneContent, TheShippedTombstoneFallsOntoTheDeathCellWithItsSound) {
    pm->tombstonePrefab = library->Get("tombstone");
    LayRow(3);
    StandOn(Node(2, 0));
    champion->TakeDamage(champion->currentHp, DamageType::trap);
    ASSERT_TRUE(pm->tombstone);
    GameObject* stone = pm->tombstone.Get();
    EXPECT_EQ(stone->tag, "Tombstone");
    GameObject* body = stone->Find("body");
    GameObject* dust = stone->Find("dust");
    SoundAsks();

    StepFrames(app, 2);  // "drop" is set a frame after the stone appears
    EXPECT_GT(body->transform.localPosition.y, 2.0f) << "it comes down from above";
    EXPECT_FALSE(dust->activeSelf());
    std::optional<double> landed;
    // Stops at the first frame with an ask, giving up after 60. The height and dust checks below
    // therefore describe the very frame of the sound.
    for (int i = 0; i < 60 && !landed; ++i) {
        StepFrames(app, 1);
        if (!AsksFor("tombstone").empty()) landed = Time::time();
    }
    ASSERT_TRUE(landed) << "the drop animation asks for its sound";
    EXPECT_NEAR(body->transform.localPosition.y, 0.0f, 0.02f);
    EXPECT_TRUE(dust->activeSelf());
    StepSeconds(app, 1.0);
    EXPECT_TRUE(AsksFor("tombstone").empty()) << "once";
    EXPECT_EQ(body->transform.localScale, glm::vec3(1.0f));
    EXPECT_EQ(Tombstones(), std::vector<Node>{Node(2, 0)});
    const auto dumped = nlohmann::json::parse(*app.DumpField("tombstones"));
    ASSERT_EQ(dumped.size(), 1u);
    // The dump holds world positions, not cells: the centre of cell (2,0) lies at x 2.5, z 0.5.
    EXPECT_FLOAT_EQ(dumped[0][0].get<float>(), 2.5f);
    EXPECT_FLOAT_EQ(dumped[0][2].get<float>(), 0.5f);
    EXPECT_TRUE(app.log().TakeNew().empty());
}

// Instantiated straight from the library, with no death behind it, the stone is not told to drop:
// its body stays at scale zero, where a landed one has scale one, and no sound is asked for.
TEST_F(TombstoneContent, BeforeItsDropTheStoneIsNotSeen) {
    GameObject* stone = library->Instantiate("tombstone");
    StepFrames(app, 3);
    EXPECT_EQ(stone->Find("body")->transform.localScale, glm::vec3(0.0f));
    EXPECT_TRUE(AsksFor("tombstone").empty());
}

}  // namespace
}  // namespace tw::test
