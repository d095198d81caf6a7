// The tombstone's landing sound, asked for by its drop animation.
#include "path/TombstoneComponent.h"
#include "path/TrapFixture.h"

namespace tw::test {
namespace {

using TombstoneTest = HazardScene;

TEST_F(TombstoneTest, TheDropSoundPlaysAtTheMixersVolumeWhenItHasOne) {
    SoundManager::Instance()->volume = 0.7f;
    auto* stone = app.CreateObject("stone")->AddComponent<TombstoneComponent>();
    stone->sfxName = "tombstone";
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
