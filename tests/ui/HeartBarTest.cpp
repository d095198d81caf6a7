// The health bar of the HUD: one heart per hit point in rows of at most seven, rebuilt for
// every run and redrawn from the champion's health.
#include "core/ChampionFixture.h"

namespace tw::test {
namespace {

// Hangs a heart container with its grid and animator on the scene's own UIManager, so both direct
// calls and damage to the champion reach the same bar.
class HeartBar : public ChampionScene {
protected:
    void SetUp() override {
        // Must come first: the lines below use pm and app's scene as the base class leaves them.
        ChampionScene::SetUp();
        ui = pm->uiManager.Get();
        GameObject* bar = app.CreateObject("hearts", &ui->gameObject());
        ui->container_heart = bar;
        ui->grid = bar->AddComponent<GridLayoutGroup>();
        ui->animator_heart = bar->AddComponent<Animator>();

        // The filling is a separate child image, so it can be switched off while the background
        // stays. The two sprite names are the ones Looks and the last test compare against.
        GameObject* slot = app.CreateTemplate("heart");
        HeartSlot* heart = slot->AddComponent<HeartSlot>();
        heart->image_bg = slot->AddComponent<Image>();
        heart->image_fill = app.CreateObject("fill", slot)->AddComponent<Image>();
        heart->sprite_heart_full = "sprites/heart_full.png";
        heart->sprite_heart_half = "sprites/heart_half.png";
        ui->heartSlotPrefab = slot;
    }

    // The look of every heart, in order: F full, E empty (filling hidden).
    std::string Looks() {
        std::string out;
        // The enabled check comes before the sprite check, so a hidden filling reads E whatever
        // sprite it holds. A missing slot or filling gives '?', and a visible one with any sprite
        // but the full heart gives H.
        for (const Ref<HeartSlot>& h : ui->hearts) {
            const Image* fill = h ? h->image_fill.Get() : nullptr;
            if (!fill) out += '?';
            else if (!fill->enabled()) out += 'E';
            else out += fill->sprite == "sprites/heart_full.png" ? 'F' : 'H';
        }
        return out;
    }

    UIManager* ui = nullptr;
};

// The expected column count is the hit points held between 1 and 7: 10 gives 7, 3 gives 3, and 0
// still gives 1.
struct BarCase {
    int maxHp;
    int startingHp;
    int columns;
    const char* looks;
};

class HeartRows : public HeartBar, public ::testing::WithParamInterface<BarCase> {};

// With the last argument false the bar is built without its "update" animation, which the final
// check relies on.
TEST_P(HeartRows, OneHeartPerHitPointInRowsOfSeven) {
    const BarCase& c = GetParam();
    ui->InitHpUI(c.maxHp, c.startingHp, false);
    EXPECT_EQ(ui->grid->constraintCount, c.columns);
    EXPECT_EQ(Looks(), c.looks);
    EXPECT_EQ(ui->container_heart->childCount(), static_cast<std::size_t>(c.maxHp));
    EXPECT_FALSE(ui->animator_heart->IsTriggerSet("update"));
}

// The edge rows matter most: no hit points gives an empty bar, and a starting health of 5 with a
// maximum of 2 fills just the two hearts that exist.
INSTANTIATE_TEST_SUITE_P(Hud, HeartRows,
                         ::testing::Values(BarCase{10, 3, 7, "FFFEEEEEEE"}, BarCase{0, 0, 1, ""},
                                           BarCase{3, 3, 3, "FFF"}, BarCase{7, 5, 7, "FFFFFEE"},
                                           BarCase{8, 8, 7, "FFFFFFFF"}, BarCase{2, 5, 2, "FF"}));

TEST_F(HeartBar, ARebuildReplacesTheOldHearts) {
    ui->InitHpUI(5, 5, false);
    StepFrames(app, 1);
    // The hearts list holds the new slots at once, so Looks is right before a frame has passed,
    // while the container still needs that frame to drop the five old children.
    ui->InitHpUI(3, 1, true);
    EXPECT_EQ(Looks(), "FEE");
    EXPECT_TRUE(ui->animator_heart->IsTriggerSet("update"));
    StepFrames(app, 1);  // the old slots go at the end of the frame
    EXPECT_EQ(ui->container_heart->childCount(), 3u);
}

TEST_F(HeartBar, RedrawFollowsTheChampionsHealth) {
    ui->InitHpUI(3, 3, false);
    // Three hit points less two leaves one, hence FEE. The test makes no redraw call of its own
    // here, so the damage has to bring it about.
    champion->TakeDamage(2, DamageType::trap);
    EXPECT_EQ(Looks(), "FEE");
    EXPECT_TRUE(ui->animator_heart->IsTriggerSet("update"));
    // Cleared so that the last check speaks only for the redraw with false, which must leave the
    // trigger unset.
    ui->animator_heart->ResetTrigger("update");

    champion->currentHp = 2;
    ui->UpdateHpUI(false);
    EXPECT_EQ(Looks(), "FFE");
    EXPECT_FALSE(ui->animator_heart->IsTriggerSet("update"));
}

TEST_F(HeartBar, InitialisationTakesTheChampionsRowTheTicketsAndAnEmptySpBar) {
    champion->currentHp = 1;  // the bar is built from the catalogue, not the live health
    PlayerManager* player = app.CreateObject("PlayerManager")->AddComponent<PlayerManager>();
    player->ticket = 4;
    ui->text_ticket = app.CreateObject("ticket")->AddComponent<Text>();
    ui->text_start = app.CreateObject("start")->AddComponent<Text>();
    ui->slider_sp = app.CreateObject("sp")->AddComponent<Slider>();
    // Both slider values start away from what is expected, so 100 and 0 can only come from
    // InitUIManager.
    ui->slider_sp->maxValue = 1.0f;
    ui->slider_sp->value = 0.5f;

    ui->InitUIManager();
    EXPECT_EQ(Looks(), "FFF");
    EXPECT_EQ(ui->text_ticket->text, "Ticket 4/5");
    EXPECT_EQ(ui->text_start->text, "Play\n<color=#FFC600><size=40>USE 1 Ticket</size></color>");
    EXPECT_FLOAT_EQ(ui->slider_sp->maxValue, 100.0f);
    EXPECT_FLOAT_EQ(ui->slider_sp->value, 0.0f);
}

TEST_F(HeartBar, AHeartOfAnUnknownLookSaysSoAndKeepsItsFilling) {
    // Zero of one hit point hides the filling, which lets the later check see it switched on
    // again.
    ui->InitHpUI(1, 0, false);
    HeartSlot* heart = ui->hearts[0].Get();
    ASSERT_FALSE(heart->image_fill->enabled());
    // Empties the log, so the count below covers only the odd status.
    app.log().TakeNew();
    heart->SetHeartSlot(static_cast<HeartStatus>(7));
    EXPECT_TRUE(heart->image_fill->enabled());
    const auto lines = app.log().TakeNew();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "????"), 1);

    heart->SetHeartSlot(HeartStatus::half);
    EXPECT_EQ(heart->image_fill->sprite, "sprites/heart_half.png");
}

}  // namespace
}  // namespace tw::test
