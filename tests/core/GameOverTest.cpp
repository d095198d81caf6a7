// The end of a run: the game-over presentation after its wait, the ticket advert that comes
// first when a ticket run ends in debt, and the tombstones.
#include <algorithm>

#include "core/ChampionFixture.h"
#include "path/TombstoneComponent.h"
#include "platform/scene/Math.h"
#include "platform/runner/ScriptedWorld.h"
#include "data/DBManager.h"
#include "services/AdsManager.h"

namespace tw::test {
namespace {

// The champion's bare scene with a wallet, the advert stand-in, the pause button and the
// parts of the game-over panel and HUD the end of a run drives.
class GameOverScene : public ChampionScene {
protected:
    void SetUp() override {
        ChampionScene::SetUp();
        scripted_ = std::make_unique<ScriptedAdverts>(app);
        adverts = scripted_.get();
        app.LayOverAdverts(adverts);
        player = app.CreateObject("PlayerManager")->AddComponent<PlayerManager>();
        ads = app.CreateObject("AdsManager")->AddComponent<AdsManager>();
        ads->InitAdsManager();

        pause = app.CreateObject("PausePanel")->AddComponent<PausePanel>();
        pause->button_pause = app.CreateObject("pause")->AddComponent<Button>();
        pm->pausePanel = pause;

        panel = app.CreateObject("GameOverPanel")->AddComponent<GameOverPanel>();
        panel->animator_gameover = AnimatorObject("gameover");
        panel->animator_menu = AnimatorObject("menu");
        panel->animator_labels = AnimatorObject("labels");
        panel->animator_continue = AnimatorObject("continue");
        panel->text_uppermessage = app.CreateObject("upper")->AddComponent<Text>();
        panel->text_lowermessage = app.CreateObject("lower")->AddComponent<Text>();
        panel->text_score = app.CreateObject("score")->AddComponent<Text>();
        panel->label_gotcha = app.CreateObject("label_gotcha");
        // Starts hidden, so that finding it active later proves the presentation showed it.
        panel->label_gotcha->SetActive(false);
        panel->label_ticket = app.CreateObject("label_ticket");
        pm->gameOverPanel = panel;

        pm->uiManager->animator_control_transparent = AnimatorObject("controls");
        pm->uiManager->animator_score = AnimatorObject("bigscore");

        GameObject* stone = app.CreateTemplate("stone");
        // StoneObjects() finds stones by this tag. Any prefab a test puts in this one's place
        // needs the same tag to be counted.
        stone->tag = "Tombstone";
        stone->AddComponent<Animator>();
        pm->tombstonePrefab = stone;

        pm->playSceneState = PlaySceneState::play;
        // Runs in this fixture count as ticket runs by default. A test that sets a negative ticket
        // therefore gets the advert path, and one that leaves the ticket at zero or above gets the
        // plain game over.
        pm->useTicket = true;
        // Both calls throw away what the setup itself logged and played, so a test's first
        // Logged() or Sounds() check sees only what the test caused.
        app.log().TakeNew();
        Sounds();
    }

    // Gives each animator an object of its own, so a trigger set on one cannot be mistaken for a
    // trigger on another.
    Animator* AnimatorObject(const char* name) { return app.CreateObject(name)->AddComponent<Animator>(); }

    // Looks for an exact whole line and takes the new log lines while doing so. A second call does
    // not see the lines the first one took, so a test that needs two lines from the same stretch
    // must fetch them together.
    bool Logged(const std::string& line) {
        const auto lines = app.log().TakeNew();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // Collects the living stones in the scene rather than trusting pm->tombstone, so a stone that
    // pm has let go of but left standing is still found. Destroyed objects are filtered out by
    // IsAlive().
    std::vector<GameObject*> StoneObjects() {
        std::vector<GameObject*> out;
        for (GameObject* o : app.AllObjects())
            if (o->tag == "Tombstone" && o->IsAlive()) out.push_back(o);
        return out;
    }

    // The stand-in goes before the app: the app lets go of it first.
    void TearDown() override { app.LayOverAdverts(nullptr); }

    std::unique_ptr<ScriptedAdverts> scripted_;
    ScriptedAdverts* adverts = nullptr;
    PlayerManager* player = nullptr;
    AdsManager* ads = nullptr;
    PausePanel* pause = nullptr;
    GameOverPanel* panel = nullptr;
};

// --- the game-over presentation -------------------------------------------------------

TEST_F(GameOverScene, ThePresentationFollowsAfterItsWaitAndBanksTheRun) {
    pm->score = 42;
    pm->addCoin = 7;
    pm->addGem = 2;
    player->ticket = 3;  // no debt: no advert

    pm->GameOver("Game", "Over");
    // The state, the pause button and the two messages change inside the GameOver call itself. The
    // sound, the animations and the banking belong to the delayed presentation checked further
    // down.
    EXPECT_EQ(pm->playSceneState, PlaySceneState::gameover);
    EXPECT_FALSE(pause->button_pause->gameObject().activeSelf());
    EXPECT_EQ(panel->text_uppermessage->text, "Game");
    EXPECT_EQ(panel->text_lowermessage->text, "Over");

    StepSeconds(app, 1.4);
    EXPECT_FALSE(Has(Sounds(), "gameover")) << "the presentation waits 1.5 s";
    EXPECT_FALSE(panel->animator_gameover->IsTriggerSet("fadein"));
    EXPECT_EQ(player->coin, 0);

    // Brings the total to 1.6 s, just past the 1.5 s wait, after the check at 1.4 s found nothing
    // started.
    StepSeconds(app, 0.2);
    EXPECT_TRUE(Has(Sounds(), "gameover"));
    EXPECT_TRUE(pm->uiManager->animator_control_transparent->IsTriggerSet("slideout"));
    EXPECT_TRUE(pm->uiManager->animator_score->IsTriggerSet("reset"));
    EXPECT_TRUE(panel->animator_menu->IsTriggerSet("slidein"));
    EXPECT_TRUE(panel->animator_labels->IsTriggerSet("slidein"));
    EXPECT_TRUE(panel->animator_gameover->IsTriggerSet("fadein"));
    EXPECT_EQ(player->coin, 7);
    EXPECT_EQ(player->gem, 2);
    // The run's 7 coins are already in the banked total at this point. Adding addCoin on top once
    // more would show 14.
    EXPECT_EQ(coinText->text, "7") << "the HUD shows the banked total without the run's share";
    EXPECT_EQ(gemText->text, "2");
    EXPECT_TRUE(panel->label_gotcha->activeSelf());
    EXPECT_EQ(panel->text_score->text, "42");
}

// The first presentation is due at 1.5 s, but the second call comes at 1.0 s and starts the wait
// again. At 2.0 s the first would have banked its 5 coins, so 0 shows it was stopped. The second
// is due at 2.5 s and has run by 2.6 s. Had both run, the total would be 10.
TEST_F(GameOverScene, ANewGameOverStopsThePendingPresentation) {
    pm->addCoin = 5;
    pm->GameOver("Game", "Over");
    StepSeconds(app, 1.0);
    pm->GameOver("Game", "Over");
    StepSeconds(app, 1.0);
    EXPECT_EQ(player->coin, 0) << "the first presentation was stopped";
    StepSeconds(app, 0.6);
    EXPECT_EQ(player->coin, 5) << "banked once, by the second";
}

TEST_F(GameOverScene, AResetStopsThePendingPresentation) {
    pm->addCoin = 5;
    pm->GameOver("Game", "Over");
    StepSeconds(app, 0.5);
    pm->ResetGame();
    // Runs to 2.5 s after the game over, well past the 1.5 s at which the presentation would have
    // banked the coins and played its sound.
    StepSeconds(app, 2.0);
    EXPECT_EQ(player->coin, 0);
    EXPECT_FALSE(Has(Sounds(), "gameover"));
    EXPECT_TRUE(pause->button_pause->gameObject().activeSelf()) << "a reset shows the pause button again";
    EXPECT_EQ(pm->playSceneState, PlaySceneState::main);
}

// --- the ticket advert ----------------------------------------------------------------

struct TicketCase {
    const char* name;
    // A negative count is a debt. Zero is not, as the NoDebt case pins down.
    int ticket;          // before the game over
    bool advertReady;
    bool useTicket;
    AdvertResult result;
    bool advert;         // the advert comes before the presentation
    // The count expected afterwards. With an advert it depends on the result and not on the size
    // of the debt: a failed advert leaves 1 both from -3 here and from -1 in the ticket zone test
    // below. Without an advert the count stays as it was.
    int ticketAfter;
    bool watched;        // the game-over panel notes a finished ticket advert
    const char* log;     // the callback's line, if any

    // GoogleTest finds this overload when it prints a parameter, so a failing case is reported by
    // its name instead of as raw bytes.
    friend void PrintTo(const TicketCase& c, std::ostream* os) { *os << c.name; }
};

class TicketAdvert : public GameOverScene, public ::testing::WithParamInterface<TicketCase> {};

TEST_P(TicketAdvert, ComesFirstOnlyForATicketRunInDebtWithAnAdvertReady) {
    const TicketCase& c = GetParam();
    player->ticket = c.ticket;
    adverts->SetReady(c.advertReady);
    adverts->result = c.result;
    pm->useTicket = c.useTicket;
    pm->time = 10.0f;

    // The words differ on purpose from "Game" and "Over". Without an advert they reach the panel
    // as given. After an advert the panel reads "Game" and "Over" instead, which shows that the
    // advert's callback ended the run with its own words.
    pm->GameOver("Run", "Ended");
    if (!c.advert) {
        EXPECT_EQ(pm->playSceneState, PlaySceneState::gameover);
        EXPECT_EQ(panel->text_uppermessage->text, "Run");
        // An advert started by mistake would have delivered its result after about 2 s, the 1.5 s
        // lead-in plus half a second. Waiting 2.5 s lets such a change to the ticket count show
        // up, and also covers the presentation's own wait.
        StepSeconds(app, 2.5);
        EXPECT_EQ(player->ticket, c.ticketAfter);
        EXPECT_TRUE(panel->animator_gameover->IsTriggerSet("fadein"));
        return;
    }

    // The run stays in play while the advert waits, so the timer keeps counting.
    EXPECT_EQ(pm->playSceneState, PlaySceneState::play);
    EXPECT_TRUE(pause->button_pause->gameObject().activeSelf());
    // Still inside the 1.5 s lead-in. The timer started at 10, so it should stand near 11.4, and
    // the check against 11 leaves room for frame rounding.
    StepSeconds(app, 1.4);
    EXPECT_EQ(pm->playSceneState, PlaySceneState::play);
    EXPECT_GT(pm->time, 11.0f);
    EXPECT_FALSE(panel->animator_gameover->IsTriggerSet("fadein"));

    StepSeconds(app, 1.0);  // the advert's 1.5 s lead-in and its own half second
    EXPECT_EQ(pm->playSceneState, PlaySceneState::gameover);
    EXPECT_EQ(player->ticket, c.ticketAfter);
    EXPECT_EQ(panel->watchTicketAds, c.watched);
    EXPECT_TRUE(Logged(c.log)) << c.log;
    EXPECT_FALSE(pause->button_pause->gameObject().activeSelf());
    EXPECT_EQ(panel->text_uppermessage->text, "Game");
    EXPECT_EQ(panel->text_lowermessage->text, "Over");
    StepFrames(app, 2);  // the presentation follows without a wait
    EXPECT_TRUE(Has(Sounds(), "gameover"));
    EXPECT_TRUE(panel->animator_gameover->IsTriggerSet("fadein"));
}

// One case for each advert result, then one for each condition that rules the advert out: no debt,
// no advert ready, or a run without a ticket. The last three leave the log text empty because the
// test returns before reading it.
INSTANTIATE_TEST_SUITE_P(
    Run, TicketAdvert,
    ::testing::Values(
        TicketCase{"Finished", -1, true, true, AdvertResult::finished, true, 5, true,
                   "TicketWithAdsCallBack : ad finished"},
        TicketCase{"Skipped", -1, true, true, AdvertResult::skipped, true, 0, false, "TicketWithAdsCallBack : skipped"},
        TicketCase{"Failed", -3, true, true, AdvertResult::failed, true, 1, false, "TicketWithAdsCallBack : failed"},
        TicketCase{"NoDebt", 0, true, true, AdvertResult::finished, false, 0, false, ""},
        TicketCase{"NoAdvertReady", -1, false, true, AdvertResult::finished, false, -1, false, ""},
        TicketCase{"FreeRun", -1, true, false, AdvertResult::finished, false, -1, false, ""}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(GameOverScene, AResetDoesNotStopAPendingTicketAdvert) {
    player->ticket = -1;
    pm->GameOver("Game", "Over");
    StepSeconds(app, 0.5);
    pm->ResetGame();
    StepSeconds(app, 2.0);
    EXPECT_EQ(player->ticket, 5);
    EXPECT_EQ(pm->playSceneState, PlaySceneState::gameover) << "its result still ends the run";
}

TEST_F(GameOverScene, ATicketZoneWithNothingToShowCountsAsAFailedAdvert) {
    // The default zone has an advert, the ticket zone has none: no result will ever come.
    adverts->zoneReady["ticket"] = false;
    player->ticket = -1;
    pm->GameOver("Game", "Over");
    EXPECT_EQ(pm->playSceneState, PlaySceneState::play);
    // Just past the 1.5 s lead-in. The ticket zone is asked only then, after GameOver had already
    // chosen the advert path, so the run has to be ended here as a failure or it would stay in
    // play. The ticket becomes 1, as after a failed advert.
    StepSeconds(app, 1.6);
    EXPECT_TRUE(Logged("Ad is not ready(ticket)"));
    EXPECT_EQ(pm->playSceneState, PlaySceneState::gameover);
    EXPECT_EQ(player->ticket, 1);
    EXPECT_FALSE(panel->watchTicketAds);
    StepFrames(app, 2);
    EXPECT_TRUE(panel->animator_gameover->IsTriggerSet("fadein"));
}

// --- continuing ------------------------------------------------------------------------

TEST_F(GameOverScene, AContinueHidesThePanelBringsTheControlsBackAndRightsTheCamera) {
    GameObject* root = app.CreateObject("Rig");
    CameraController* rig = root->AddComponent<CameraController>();
    rig->pivot = app.CreateObject("Pivot", root);
    // Tilts the pivot away from identity first. Otherwise the camera would already be upright and
    // the checks on its swing would prove nothing.
    rig->SetRotation(Euler(rig->championRightUpAngle));
    pm->cameraController = rig;
    UIManager* ui = pm->uiManager.Get();
    // Continuing fills the heart row again, which needs a container to hang the slots in and a
    // template to copy them from.
    ui->container_heart = app.CreateObject("hearts", &ui->gameObject());
    GameObject* slot = app.CreateTemplate("heart");
    slot->AddComponent<HeartSlot>();
    ui->heartSlotPrefab = slot;

    champion->TakeDamage(3, DamageType::trap);
    // Covers the 1.5 s wait, so the panel is really on screen before the continue takes it away.
    StepSeconds(app, 2.0);
    ASSERT_EQ(pm->playSceneState, PlaySceneState::gameover);
    ASSERT_FALSE(pause->button_pause->gameObject().activeSelf());

    pm->ContinueGame(ContinueType::ads);
    EXPECT_EQ(pm->playSceneState, PlaySceneState::ready);
    EXPECT_TRUE(champion->animator->IsTriggerSet("continue"));
    EXPECT_FLOAT_EQ(champion->animator->speed, 1.0f);
    EXPECT_TRUE(panel->animator_gameover->IsTriggerSet("fadeout"));
    EXPECT_TRUE(panel->animator_continue->IsTriggerSet("slideout"));
    EXPECT_TRUE(ui->animator_control_transparent->IsTriggerSet("slidein"));
    EXPECT_TRUE(pause->button_pause->gameObject().activeSelf());
    EXPECT_EQ(ui->hearts.size(), 3u);
    for (const Ref<HeartSlot>& h : ui->hearts) EXPECT_EQ(h->status, HeartStatus::full);

    StepSeconds(app, 0.2);
    // The absolute value is needed because a quaternion and its negative are the same rotation.
    // The dot product with identity is the cosine of half the angle, so 0.99999 means about half a
    // degree: at 0.2 s the pivot is still further off than that, and at 0.35 s it must be within
    // it.
    EXPECT_LT(std::abs(glm::dot(rig->pivot->transform.rotation(), kIdentity)), 0.99999f) << "still swinging";
    StepSeconds(app, 0.15);
    EXPECT_NEAR(std::abs(glm::dot(rig->pivot->transform.rotation(), kIdentity)), 1.0f, 1e-5f);
}

// --- the offers: coin doubling and continuing for coins ----------------------------------

// The game-over scene over a real player database, with the offer widgets of the panel.
class GameOverOffers : public GameOverScene {
protected:
    void SetUp() override {
        GameOverScene::SetUp();
        db = app.CreateObject("DBManager")->AddComponent<DBManager>();
        const SequenceHandle startup = db->StartSequence(db->InitDBManager());
        // The database starts up as a sequence that advances with the frames, so the loop has to
        // step the app. The limit of 600 frames turns a startup that hangs into a failed assertion
        // instead of an endless loop.
        for (int i = 0; i < 600 && db->IsRunning(startup); ++i) StepFrames(app, 1);
        ASSERT_TRUE(db->IsReady());
        // Comes after the database is ready, since the offer tests read and write the player's
        // coins and gems through it.
        player->InitPlayerManager();
        panel->label_coindouble = app.CreateObject("label_coindouble");
        panel->text_coindouble = app.CreateObject("text_coindouble")->AddComponent<Text>();
        panel->button_coindouble = app.CreateObject("button_coindouble")->AddComponent<Button>();
        panel->label_gift = app.CreateObject("label_gift");
        panel->button_gift = app.CreateObject("button_gift")->AddComponent<Button>();
        panel->text_gifttime = app.CreateObject("text_gifttime")->AddComponent<Text>();
        panel->text_gotcha = app.CreateObject("text_gotcha")->AddComponent<Text>();
        app.log().TakeNew();
    }
    DBManager* db = nullptr;
};

struct DoubleCase {
    const char* name;
    int addCoin;
    int addGem;
    bool advertReady;
    bool watchTicketAds;
    bool offered;      // the coin-double label is shown (else the gift label takes its place)
    // Compared in every case, not just when the offer is shown. It is empty where InitLabels
    // leaves the text alone, and filled in the case where the ticket note hides an offer whose
    // text was written anyway.
    const char* text;  // the offer's text when offered
};
void PrintTo(const DoubleCase& c, std::ostream* os) { *os << c.name; }

class CoinDoubleOffer : public GameOverOffers, public ::testing::WithParamInterface<DoubleCase> {};

TEST_P(CoinDoubleOffer, NeedsTenCoinsAndAnAdvertAndNamesTheRunsTakings) {
    const DoubleCase& c = GetParam();
    pm->addCoin = c.addCoin;
    pm->addGem = c.addGem;
    panel->watchTicketAds = c.watchTicketAds;
    adverts->SetReady(c.advertReady);
    // Hidden beforehand, as a paid doubling leaves it, so the test can tell that InitLabels brings
    // the button back.
    panel->button_coindouble->gameObject().SetActive(false);
    panel->InitLabels();
    EXPECT_EQ(panel->label_coindouble->activeSelf(), c.offered);
    EXPECT_EQ(panel->label_gift->activeSelf(), !c.offered) << "the two share one place";
    EXPECT_EQ(panel->label_ticket->activeSelf(), c.watchTicketAds);
    EXPECT_TRUE(panel->button_coindouble->gameObject().activeSelf()) << "made visible again at every game over";
    EXPECT_EQ(panel->text_coindouble->text, c.text);
}

// Nine and ten coins mark the two sides of the threshold. The gem part of the text appears only
// when the run brought gems.
INSTANTIATE_TEST_SUITE_P(
    Runs, CoinDoubleOffer,
    ::testing::Values(DoubleCase{"NineCoins", 9, 0, true, false, false, ""},
                      DoubleCase{"TenCoins", 10, 0, true, false, true, "Doubled with Ads\n<size=44>(+10 Coin)</size>"},
                      DoubleCase{"CoinsAndGems", 25, 2, true, false, true,
                                 "Doubled with Ads\n<size=44>(+25 Coin, +2 Gem)</size>"},
                      DoubleCase{"NoAdvert", 10, 0, false, false, false, ""},
                      // The ticket note hides the offer (its text is still written) and the gift
                      // offer takes its place.
                      DoubleCase{"AfterTheTicketAdvert", 10, 0, true, true, false,
                                 "Doubled with Ads\n<size=44>(+10 Coin)</size>"}),
    [](const auto& tc) { return std::string(tc.param.name); });

struct ResultCase {
    const char* name;
    AdvertResult result;
    bool paid;
    const char* log;
};
void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.name; }

class CoinDoubleAdvert : public GameOverOffers, public ::testing::WithParamInterface<ResultCase> {};

// A finished advert pays the run's coins once more (not its gems) and takes the offer away.
TEST_P(CoinDoubleAdvert, OnlyAFinishedAdvertPaysTheCoinsAgain) {
    const ResultCase& c = GetParam();
    // The starting amounts differ from the run's takings so the sums are unambiguous: 40 + 12
    // gives 52 coins, while the gems must stay at 3 and not become 5.
    player->SetPlayerCoinToDB(40);
    player->SetPlayerGemToDB(3);
    pm->addCoin = 12;
    pm->addGem = 2;
    adverts->result = c.result;
    // A marker text. If it is still there after a skipped or failed advert, the callback did not
    // touch the label.
    panel->text_coindouble->text = "offer";
    Sounds();
    panel->OnCoinDoubleButtonClick();
    StepSeconds(app, 1.0);
    EXPECT_TRUE(Logged(c.log)) << c.log;
    EXPECT_EQ(player->GetPlayerCoinFromDB(), c.paid ? 52 : 40);
    EXPECT_EQ(player->GetPlayerGemFromDB(), 3);
    EXPECT_EQ(panel->text_coindouble->text, c.paid ? "You've got 12 coin! " : "offer");
    EXPECT_EQ(Has(Sounds(), "coin2"), c.paid);
    EXPECT_EQ(panel->button_coindouble->gameObject().activeSelf(), !c.paid);
    EXPECT_EQ(coinText->text, c.paid ? "52" : coinText->text);
}

INSTANTIATE_TEST_SUITE_P(
    Results, CoinDoubleAdvert,
    ::testing::Values(ResultCase{"Finished", AdvertResult::finished, true, "CoinDoubleWithAdsCallBack : ad finished"},
                      ResultCase{"Skipped", AdvertResult::skipped, false, "CoinDoubleWithAdsCallBack : skipped"},
                      ResultCase{"Failed", AdvertResult::failed, false, "CoinDoubleWithAdsCallBack : failed"}),
    [](const auto& tc) { return std::string(tc.param.name); });

// The price is 100 coins. With 99 nothing is taken and the run stays over; with exactly 100 the
// balance drops to 0 and the run is ready again. The state is set directly, so no death or
// presentation is involved.
TEST_F(GameOverOffers, AContinueForCoinsNeedsTheWholePrice) {
    pm->playSceneState = PlaySceneState::gameover;
    player->SetPlayerCoinToDB(99);
    panel->OnContinueButtonClick(ContinueType::coin);
    EXPECT_TRUE(Logged("not enough coin"));
    EXPECT_EQ(player->GetPlayerCoinFromDB(), 99);
    EXPECT_EQ(pm->playSceneState, PlaySceneState::gameover);

    player->SetPlayerCoinToDB(100);
    panel->OnContinueButtonClick(ContinueType::coin);
    EXPECT_EQ(player->GetPlayerCoinFromDB(), 0);
    EXPECT_EQ(pm->playSceneState, PlaySceneState::ready);
    EXPECT_EQ(coinText->text, "0");
}

// --- tombstones -----------------------------------------------------------------------

TEST_F(GameOverScene, TheTombstoneStandsOnItsCellAndDropsAfterItsDelay) {
    pm->MakeTombstone(Node(3, -2), 0.5f);
    ASSERT_TRUE(pm->tombstone);
    const glm::vec3 p = pm->tombstone->transform.position();
    // A cell's centre lies half a unit from its coordinates on both ground axes: x is 3 + 0.5 =
    // 3.5 and z is -2 + 0.5 = -1.5. No frame has been stepped yet, so the stone is placed at once
    // and only its drop waits.
    EXPECT_FLOAT_EQ(p.x, 3.5f);
    EXPECT_FLOAT_EQ(p.y, 0.0f);
    EXPECT_FLOAT_EQ(p.z, -1.5f);
    Animator* stone = pm->tombstone->GetComponent<Animator>();
    StepSeconds(app, 0.4);
    EXPECT_FALSE(stone->IsTriggerSet("drop"));
    StepSeconds(app, 0.2);
    EXPECT_TRUE(stone->IsTriggerSet("drop"));
}

TEST_F(GameOverScene, AZeroDelayStillWaitsAFrame) {
    pm->MakeTombstone(Node(0, 0), 0.0f);
    Animator* stone = pm->tombstone->GetComponent<Animator>();
    // Even with no delay the trigger is not set inside the call, so code that runs right after
    // MakeTombstone in the same frame still finds the stone undropped.
    EXPECT_FALSE(stone->IsTriggerSet("drop"));
    StepFrames(app, 1);
    EXPECT_TRUE(stone->IsTriggerSet("drop"));
}

TEST_F(GameOverScene, TheDropGoesToTheAnimatorTheTombstoneNames) {
    // A stone that bobs on its own root animator and drops with the one on its body.
    GameObject* stone = app.CreateTemplate("named stone");
    stone->tag = "Tombstone";
    stone->AddComponent<Animator>();
    GameObject* body = app.CreateObject("body", stone);
    auto* tomb = stone->AddComponent<TombstoneComponent>();
    tomb->animator = body->AddComponent<Animator>();
    // Replaces the fixture's stone, which has no TombstoneComponent and drops with the animator on
    // its root. This one names the animator on its body, and the root's must then stay untouched.
    pm->tombstonePrefab = stone;

    pm->MakeTombstone(Node(1, 0), 0.0f);
    StepFrames(app, 1);
    GameObject* dropped = pm->tombstone.Get();
    ASSERT_NE(dropped, nullptr);
    EXPECT_TRUE(dropped->GetComponent<TombstoneComponent>()->animator->IsTriggerSet("drop"));
    EXPECT_FALSE(dropped->GetComponent<Animator>()->IsTriggerSet("drop"));
}

// One stone stands at a time: a second death in a run (after a continue) takes the first
// away, so no stone of an old run is left on a later run's path.
TEST_F(GameOverScene, ANewerTombstoneTakesTheOlderAwayAndAResetLeavesNone) {
    pm->MakeTombstone(Node(3, 0), 1.0f);
    // Held as a Ref because it turns empty once the stone is destroyed. A plain pointer would
    // dangle and could not be checked later.
    const Ref<GameObject> older = pm->tombstone;
    StepSeconds(app, 0.2);
    pm->MakeTombstone(Node(5, 0), 0.0f);
    GameObject* newer = pm->tombstone.Get();
    ASSERT_NE(older.Get(), newer);
    // Reaches 1.7 s, past the 1.0 s at which the older stone was due to drop, so its pending drop
    // also gets its chance to misbehave after the stone is gone.
    StepSeconds(app, 1.5);
    EXPECT_FALSE(older) << "the older stone is gone";
    EXPECT_TRUE(newer->GetComponent<Animator>()->IsTriggerSet("drop"));
    // Compares the whole list, so a leftover older stone or a second copy of the new one would
    // both fail.
    EXPECT_EQ(StoneObjects(), std::vector<GameObject*>{newer});

    pm->ResetGame();
    StepFrames(app, 1);
    EXPECT_TRUE(StoneObjects().empty());
    EXPECT_FALSE(pm->tombstone);
}

}  // namespace
}  // namespace tw::test
