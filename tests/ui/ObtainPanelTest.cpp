// The obtain card tells a new champion from a duplicate by its line, its colour and its sound,
// and lays out the champion's hearts. (Purchases, which are always new, are walked end to end.)
#include "core/ChampionFixture.h"

namespace tw::test {
namespace {

struct ObtainCase {
    const char* name;
    bool isNew;
    const char* line;
    const char* sound;
};
// GoogleTest finds this by argument lookup and prints the case's name in its messages instead of
// the struct's raw bytes.
void PrintTo(const ObtainCase& c, std::ostream* os) { *os << c.name; }

// Puts a bare card with name, headline, heart container and animator into the champion scene and
// hands it to the PlayManager, so one test body can serve both outcomes.
class ObtainCard : public ChampionScene, public ::testing::WithParamInterface<ObtainCase> {
protected:
    void SetUp() override {
        ChampionScene::SetUp();
        // Five hearts with three filled give a mixed row, so the order and the number of full
        // hearts both show in "FFFEE". The changed row has to be stored before the card opens.
        ChampionModel row = Row();
        row.maxHp = 5;
        row.startingHp = 3;
        RepositoryManager::Instance()->championDictionary["testy"] = row;
        GameObject* card = app.CreateObject("ObtainPanel");
        panel = card->AddComponent<ObtainPanel>();
        panel->animator = card->AddComponent<Animator>();
        panel->text_championname = app.CreateObject("name", card)->AddComponent<Text>();
        panel->text_newchampion = app.CreateObject("headline", card)->AddComponent<Text>();
        // The headline starts switched off, so the test can tell that opening the card turned it
        // on.
        panel->text_newchampion->gameObject().SetActive(false);
        panel->container_heart = app.CreateObject("hearts", card);
        GameObject* slot = app.CreateTemplate("heart");
        HeartSlot* heart = slot->AddComponent<HeartSlot>();
        heart->image_fill = app.CreateObject("fill", slot)->AddComponent<Image>();
        panel->heartSlotPrefab = slot;
        pm->obtainPanel = panel;
        StepFrames(app, 1);
        // Called for its effect alone, with the result dropped, since the test afterwards expects
        // exactly one sound.
        Sounds();
    }
    ObtainPanel* panel = nullptr;
};

TEST_P(ObtainCard, SaysWhetherTheChampionIsNewAndShowsItsHearts) {
    const ObtainCase& c = GetParam();
    panel->OpenObtainPanel(PlaySceneState::gacha, "testy", c.isNew);
    EXPECT_EQ(pm->playSceneState, PlaySceneState::obtain);
    EXPECT_EQ(panel->text_newchampion->text, c.line);
    EXPECT_TRUE(panel->text_newchampion->gameObject().activeInHierarchy());
    const Color expected = c.isNew ? panel->color_new : panel->color_duplicate;
    EXPECT_EQ(panel->text_newchampion->color, expected);
    EXPECT_EQ(panel->text_championname->text, "Testy");
    EXPECT_EQ(Sounds(), std::vector<std::string>{c.sound});
    std::string looks;
    // Reads the status kept in each slot rather than its image, so the template needs no sprites.
    for (const Ref<HeartSlot>& h : panel->hearts) looks += h->status == HeartStatus::full ? 'F' : 'E';
    EXPECT_EQ(looks, "FFFEE");
    EXPECT_TRUE(panel->animator->IsTriggerSet("fadein"));
}

// The lambda names the tests after the case. GoogleTest wants such names unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Draws, ObtainCard,
                         ::testing::Values(ObtainCase{"New", true, "New!", "new"},
                                           ObtainCase{"Duplicate", false, "Duplicated..", "duplicate"}),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace tw::test
