// The shipped traps: every kind has a template that loads cleanly, draws, and whose
// animation strikes where and when its looks say, after a red tell long enough to react to
// at the fastest walk.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>

#include "core/ChampionSetup.h"
#include "path/LabelComponent.h"
#include "path/PathFixture.h"
#include "path/ProjectileComponent.h"
#include "path/TrapFixture.h"
#include "platform/physics/TriggerVolume.h"

namespace tw::test {
namespace {

// The fastest champion walks a cell in 0.1 s; a tell of this long is several steps of warning.
constexpr double kTell = 0.35;

bool IsRed(const Color& c) { return c.r >= 0.3f && c.r >= 2.0f * std::max(c.g, c.b); }
bool IsDark(const Color& c) { return c.r < 0.05f && c.g < 0.05f && c.b < 0.05f; }
// A warning of its own, told apart from the red of a live strike: orange to yellow.
bool IsAmber(const Color& c) { return c.r >= 0.3f && c.g >= 0.3f * c.r && c.g <= 0.8f * c.r && c.b <= 0.25f * c.r; }

class TrapContent : public HazardContent {
protected:
    void SetUp() override {
        HazardContent::SetUp();
        champion->maxHp = champion->currentHp = 100;  // every strike of a long watch lands
        champion->invincibleTime = 0.0f;
    }

    // One frame of a watch: the time, whether the champion was struck, and what was looked at.
    struct Sample {
        double time;
        bool struck;
        Color tell;
        bool flag;
    };

    // Steps `seconds` frame by frame; `tell` is the renderer whose glow warns of a strike and
    // `flag` anything else worth following.
    std::vector<Sample> Watch(double seconds, MeshRenderer* tell, const std::function<bool()>& flag = {}) {
        std::vector<Sample> samples;
        const int frames = static_cast<int>(seconds * 60.0);
        for (int i = 0; i < frames; ++i) {
            const int hp = champion->currentHp;
            StepFrames(app, 1);
            samples.push_back({Time::time(), champion->currentHp < hp, tell ? tell->emission : Color{},
                               flag ? flag() : false});
            champion->currentHp = champion->maxHp;
        }
        return samples;
    }
    static std::vector<double> StrikeTimes(const std::vector<Sample>& samples) {
        std::vector<double> times;
        for (const Sample& s : samples)
            if (s.struck) times.push_back(s.time);
        return times;
    }
    static const Sample& At(const std::vector<Sample>& samples, double time) {
        return *std::min_element(samples.begin(), samples.end(), [time](const Sample& a, const Sample& b) {
            return std::abs(a.time - time) < std::abs(b.time - time);
        });
    }
    // Every strike came after a glow (red unless said otherwise) lasting at least kTell.
    static void ExpectToldBeforeEachStrike(const std::vector<Sample>& samples, const std::vector<double>& strikes,
                                           bool (*told)(const Color&) = IsRed) {
        for (double t : strikes) {
            if (t - kTell < samples.front().time) continue;
            EXPECT_TRUE(told(At(samples, t - kTell).tell)) << "tell " << kTell << " s before the strike at " << t;
            EXPECT_TRUE(told(At(samples, t - 0.05).tell)) << "tell just before the strike at " << t;
        }
    }
    static MeshRenderer* RendererAt(TrapComponent& trap, const char* path) {
        GameObject* o = trap.gameObject().Find(path);
        return o ? o->GetComponent<MeshRenderer>() : nullptr;
    }
};

TEST_F(TrapContent, TemplatesLoadCleanlyAndEveryPartDraws) {
    EXPECT_TRUE(loadLog.empty()) << loadLog.front();
    EXPECT_EQ(library->problems(), 0u);
    for (const std::string& name : library->Names()) {
        GameObject* copy = library->Instantiate(name);
        ASSERT_NE(copy, nullptr) << name;
        for (MeshRenderer* r : copy->GetComponentsInChildren<MeshRenderer>(true))
            EXPECT_TRUE(r->GetMesh()) << name << ": " << r->mesh;
        for (Animator* a : copy->GetComponentsInChildren<Animator>(true)) {
            ASSERT_NE(a->Controller(), nullptr) << name << ": " << a->controller;
            EXPECT_FALSE(a->Controller()->empty()) << name << ": " << a->controller;
        }
        StepFrames(app, 2);  // every track finds its target, every event an operation
        app.Destroy(copy);
    }
    StepFrames(app, 1);
    const std::vector<std::string> lines = app.log().TakeNew();
    EXPECT_TRUE(lines.empty()) << lines.front();
}

TEST_F(TrapContent, EveryTrapKindHasATemplateOfItsKind) {
    for (std::size_t i = 0; i < TrapGidNames().size(); ++i) {
        if (TrapGidNames()[i].empty()) continue;
        const auto gid = static_cast<TrapGid>(i);
        TrapComponent* prefab = prefabs->GetTrapPrefab(gid);
        ASSERT_NE(prefab, nullptr) << ToString(gid);
        EXPECT_EQ(ToString(prefab->trapType), ToString(gid)) << "kind and tile id agree";
        EXPECT_EQ(prefab->gameObject().tag, "Trap");
        if (gid != TrapGid::label && gid != TrapGid::pushpad) {
            EXPECT_GE(prefab->attack, 1) << ToString(gid);
        }
    }
    EXPECT_NE(dynamic_cast<LabelComponent*>(prefabs->GetTrapPrefab(TrapGid::label)), nullptr);
    EXPECT_TRUE(app.log().TakeNew().empty());
}

TEST_F(TrapContent, TrapsThatSoundHaveShippedSounds) {
    namespace fs = std::filesystem;
    for (TrapGid gid : {TrapGid::thornfloor, TrapGid::axemachine, TrapGid::blademachine, TrapGid::jawmachine}) {
        const std::string& name = prefabs->GetTrapPrefab(gid)->sfxName;
        ASSERT_FALSE(name.empty()) << ToString(gid);
        EXPECT_TRUE(fs::exists(fs::path(TW_TEST_SOURCE_DIR) / "assets" / "sounds" / (name + ".json"))) << name;
    }
}

TEST_F(TrapContent, MachinesStopArrowsAndFloorTrapsLetThemPass) {
    for (TrapGid gid : {TrapGid::axemachine, TrapGid::blademachine, TrapGid::punchmachine, TrapGid::crossbow,
                        TrapGid::flamemachine}) {
        TrapComponent* prefab = prefabs->GetTrapPrefab(gid);
        EXPECT_TRUE(prefab->isObstacle) << ToString(gid);
        bool stopsArrows = false;
        for (TriggerVolume* v : prefab->gameObject().GetComponentsInChildren<TriggerVolume>(true))
            stopsArrows = stopsArrows || v->gameObject().tag == "Trap";
        EXPECT_TRUE(stopsArrows) << ToString(gid);
    }
    for (TrapGid gid : {TrapGid::thornfloor, TrapGid::jawmachine, TrapGid::pushpad})
        EXPECT_TRUE(prefabs->GetTrapPrefab(gid)->gameObject().GetComponentsInChildren<TriggerVolume>(true).empty());
}

// The warning is the plate's amber; the spikes themselves are red for as long as they are up
// and can hurt, so the two never look alike and live spikes never look safe.
TEST_F(TrapContent, ThornsRiseEveryThreeSecondsAfterAnAmberWarningAndStayRedWhileUp) {
    TrapComponent* thorns = PlaceTrap(TrapGid::thornfloor, Node(2, 0), Direction::right);
    GameObject* spikes = thorns->gameObject().Find("spikes");
    MeshRenderer* spikeLook = RendererAt(*thorns, "spikes");
    ASSERT_NE(spikeLook, nullptr);
    StandOn(Node(2, 0));
    std::vector<std::pair<double, Color>> spikeColours;
    const auto samples = Watch(7.0, RendererAt(*thorns, "plate"), [&] {
        if (thorns->isThornUp) spikeColours.emplace_back(Time::time(), spikeLook->color);
        return thorns->isThornUp;
    });

    std::vector<double> rises, falls;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (samples[i].flag && !samples[i - 1].flag) rises.push_back(samples[i].time);
        if (!samples[i].flag && samples[i - 1].flag) falls.push_back(samples[i].time);
    }
    ASSERT_EQ(rises.size(), 2u);
    EXPECT_NEAR(rises[1] - rises[0], 3.0, 0.02);
    ASSERT_GE(falls.size(), 1u);
    EXPECT_NEAR(falls[0] - rises[0], 0.9, 0.05) << "up long enough to be a threat, short enough to pass";
    // Rising onto the champion hurts it, once per rise.
    EXPECT_EQ(StrikeTimes(samples), rises);
    ExpectToldBeforeEachStrike(samples, rises, IsAmber);
    EXPECT_TRUE(IsDark(At(samples, rises[0] - 1.0).tell)) << "no glow while resting";
    ASSERT_FALSE(spikeColours.empty());
    for (const auto& [time, colour] : spikeColours) EXPECT_TRUE(IsRed(colour)) << "spikes up and not red at " << time;

    // Up, the spikes stand out of the plate; down, they are hidden in the block.
    StepSeconds(app, 3.0 - std::fmod(Time::time() - rises[0], 3.0) + 0.3);
    EXPECT_TRUE(thorns->isThornUp);
    EXPECT_GT(spikes->transform.localPosition.y, 0.0f);
    StepSeconds(app, 1.0);
    EXPECT_FALSE(thorns->isThornUp);
    EXPECT_LT(spikes->transform.localPosition.y, -0.2f);
}

TEST_F(TrapContent, ThornsWaitForTheStartAndComeBackDownWhenPlacedAgain) {
    TrapComponent* thorns = PlaceTrap(TrapGid::thornfloor, Node(0, 0), Direction::right);
    StepSeconds(app, 2.3);  // up by now
    ASSERT_TRUE(thorns->isThornUp);
    // Back to the pool and out again: down, and the cycle starts over.
    thorns->gameObject().SetActive(false);
    thorns->gameObject().SetActive(true);
    thorns->InitTrapComponent(Node(0, 0), Direction::right);
    StepFrames(app, 2);
    EXPECT_FALSE(thorns->isThornUp);
    StepSeconds(app, 1.8);
    EXPECT_FALSE(thorns->isThornUp);
    StepSeconds(app, 0.4);
    EXPECT_TRUE(thorns->isThornUp);
}

TEST_F(TrapContent, TheAxeSwingsClockwiseAndItsHeadIsOverTheCellItStrikes) {
    const Node at(5, 5);
    TrapComponent* axe = PlaceTrap(TrapGid::axemachine, at, Direction::up);
    GameObject* swing = axe->gameObject().Find("swing");
    StandOn(at + Node(0, 1));  // in front of it
    std::vector<Direction> order;
    std::vector<bool> headOverStruckCell;
    axe->axeDirection = Direction::none;  // so the first swing shows as a change
    Direction last = Direction::none;
    const auto samples = Watch(8.5, RendererAt(*axe, "swing/model"), [&] {
        if (axe->axeDirection == last) return false;
        last = axe->axeDirection;
        order.push_back(last);
        const glm::vec3 head = swing->transform.TransformPoint({0.0f, 0.0f, 0.9f});
        const Node cell(static_cast<int>(std::floor(head.x)), static_cast<int>(std::floor(head.z)));
        headOverStruckCell.push_back(cell == at + DirectionOffset(last));
        return true;
    });
    ASSERT_GE(order.size(), 5u);
    const std::vector<Direction> clockwise{Direction::up, Direction::right, Direction::down, Direction::left};
    for (std::size_t i = 0; i + 1 < order.size(); ++i)
        EXPECT_EQ(order[i + 1], clockwise[(std::find(clockwise.begin(), clockwise.end(), order[i]) - clockwise.begin() + 1) % 4]);
    for (bool over : headOverStruckCell) EXPECT_TRUE(over);

    // The champion in front is struck once a round, each time after a red tell.
    const std::vector<double> strikes = StrikeTimes(samples);
    ASSERT_EQ(strikes.size(), 2u);
    EXPECT_NEAR(strikes[1] - strikes[0], 4.0, 0.02);
    ExpectToldBeforeEachStrike(samples, strikes);
}

TEST_F(TrapContent, TheBladeStrikesOnceARoundWhileUnfolded) {
    TrapComponent* blade = PlaceTrap(TrapGid::blademachine, Node(0, 0), Direction::right);
    GameObject* spin = blade->gameObject().Find("spin");
    StandOn(Node(1, -1));  // diagonally next to it
    const auto samples = Watch(6.5, RendererAt(*blade, "spin/model"), [&] { return spin->transform.localScale.z > 0.95f; });
    const std::vector<double> strikes = StrikeTimes(samples);
    ASSERT_GE(strikes.size(), 2u);
    for (double t : strikes) EXPECT_TRUE(At(samples, t).flag) << "unfolded at the strike at " << t;
    // Strikes within one whirl fall inside the champion's usual invincibility: one hit a round.
    int rounds = 1;
    for (std::size_t i = 1; i < strikes.size(); ++i)
        if (strikes[i] - strikes[i - 1] > 0.5) ++rounds;
    EXPECT_EQ(rounds, 2);
    EXPECT_LE(strikes.back() - strikes.front() - 3.0, 0.5);
    ExpectToldBeforeEachStrike(samples, {strikes.front()});
    // Folded, it reaches no further than its own cell.
    EXPECT_FALSE(At(samples, strikes.front() - 1.0).flag);
}

TEST_F(TrapContent, ThePunchReachesTheCellAheadAsItStrikesAndKnocksTheChampionOn) {
    const Node at(3, 0);
    for (int x = 0; x <= 6; ++x) Lay(Node(x, 0), x);
    TrapComponent* punch = PlaceTrap(TrapGid::punchmachine, at, Direction::right);
    GameObject* fist = punch->gameObject().Find("fist");
    std::optional<double> struckAt;
    Node fistCell;
    StandOn(Node(4, 0));
    const int hp = champion->currentHp;
    for (int i = 0; i < 60 * 3 && !struckAt; ++i) {
        StepFrames(app, 1);
        if (champion->currentHp < hp) {
            struckAt = Time::time();
            const glm::vec3 p = fist->transform.position();
            fistCell = Node(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.z)));
        }
    }
    ASSERT_TRUE(struckAt);
    EXPECT_EQ(fistCell, Node(4, 0));
    Settle();
    EXPECT_EQ(champion->origin, Node(5, 0));
    EXPECT_EQ(champion->transform().position(), Node(5, 0).WorldCenter());

    // Its rhythm: a strike every 2.4 s after a red tell.
    const auto samples = Watch(5.0, RendererAt(*punch, "fist/model"), [&] {
        if (!champion->isMoving) StandOn(Node(4, 0));  // back in front of it after each knock
        return false;
    });
    const std::vector<double> strikes = StrikeTimes(samples);
    ASSERT_EQ(strikes.size(), 2u);
    EXPECT_NEAR(strikes[1] - strikes[0], 2.4, 0.02);
    ExpectToldBeforeEachStrike(samples, strikes);
}

TEST_F(TrapContent, TheFlameFillsTheTwoCellsAheadWhileItBurns) {
    TrapComponent* flame = PlaceTrap(TrapGid::flamemachine, Node(5, 5), Direction::left);
    GameObject* jet = flame->gameObject().Find("jet");
    StandOn(Node(3, 5));  // two cells ahead
    std::optional<glm::vec3> reach;  // the jet's far end, burning at full length
    const auto samples = Watch(6.6, RendererAt(*flame, "nozzle"), [&] {
        const bool burning = jet->activeInHierarchy() && jet->transform.localScale.z > 0.9f;
        if (burning && !reach) reach = jet->transform.TransformPoint({0.0f, 0.0f, 2.0f});
        return burning;
    });
    const std::vector<double> strikes = StrikeTimes(samples);
    ASSERT_GE(strikes.size(), 4u);
    for (double t : strikes) EXPECT_TRUE(At(samples, t).flag) << "burning at the strike at " << t;
    ExpectToldBeforeEachStrike(samples, {strikes.front()});
    // The jet's far end reaches the second cell's far side, along the trap's facing.
    ASSERT_TRUE(reach);
    EXPECT_NEAR(reach->x, 3.1f, 0.15f);
    EXPECT_NEAR(reach->z, 5.5f, 0.05f);
    EXPECT_TRUE(IsDark(At(samples, strikes.front() - 1.0).tell));
}

TEST_F(TrapContent, TheCrossbowShootsEveryThreeSecondsDownItsFacing) {
    TrapComponent* bow = PlaceTrap(TrapGid::crossbow, Node(0, 4), Direction::down);
    champion->gameObject().tag = "Champion";
    auto* volume = champion->gameObject().AddComponent<TriggerVolume>();
    volume->size = {0.5f, 0.8f, 0.5f};
    volume->center = {0.0f, 0.4f, 0.0f};
    StandOn(Node(0, 0));  // four cells down the line

    std::vector<double> shots;
    std::size_t seen = 0;
    const auto samples = Watch(7.5, RendererAt(*bow, "bow/bolt"), [&] {
        const std::size_t n = app.FindObjectsOfType<ProjectileComponent>().size();
        const bool shot = n > seen;
        seen = n;
        if (shot) shots.push_back(Time::time());
        return shot;
    });
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_NEAR(shots[1] - shots[0], 3.0, 0.02);
    ExpectToldBeforeEachStrike(samples, shots);
    // Each arrow flies down to the champion and hurts it, a little under a second later.
    const std::vector<double> hits = StrikeTimes(samples);
    ASSERT_EQ(hits.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) EXPECT_NEAR(hits[i] - shots[i], 0.7, 0.12);
}

TEST_F(TrapContent, AnArrowFromTheCrossbowBreaksOnAMachineInItsWay) {
    PlaceTrap(TrapGid::crossbow, Node(0, 4), Direction::down);
    PlaceTrap(TrapGid::punchmachine, Node(0, 2), Direction::up);
    StandOn(Node(0, 0));
    champion->gameObject().tag = "Champion";
    champion->gameObject().AddComponent<TriggerVolume>()->size = {0.5f, 0.8f, 0.5f};
    StepSeconds(app, 4.5);
    EXPECT_EQ(champion->currentHp, champion->maxHp);
    EXPECT_TRUE(app.FindObjectsOfType<ProjectileComponent>().empty());
}

TEST_F(TrapContent, TheJawSnapsShutOnTheChampionAndOpensWhenPlacedAgain) {
    LayRow(3);
    TrapComponent* jaw = PlaceTrap(TrapGid::jawmachine, Node(1, 0), Direction::right);
    GameObject* left = jaw->gameObject().Find("jawL");
    const float open = left->transform.localEulerAngles().z;
    Move(Node(1, 0), MoveType::walk);
    EXPECT_TRUE(jaw->isInvoked);
    EXPECT_TRUE(champion->isBitten);
    StepSeconds(app, 0.4);
    EXPECT_TRUE(jaw->animator->IsInState("shut"));
    EXPECT_GT(std::abs(left->transform.localEulerAngles().z - open), 90.0f) << "the jaw swung up";
    EXPECT_EQ(AsksFor("jawmachine").size(), 1u);

    jaw->InitTrapComponent(Node(1, 0), Direction::right);
    StepFrames(app, 2);
    EXPECT_TRUE(jaw->animator->IsInState("open"));
}

TEST_F(TrapContent, ThePushPadSpringsAsItSendsTheChampionOn) {
    for (int x = 0; x <= 3; ++x) Lay(Node(x, 0), x);
    TrapComponent* pad = PlaceTrap(TrapGid::pushpad, Node(1, 0), Direction::right);
    Move(Node(1, 0), MoveType::walk);
    EXPECT_EQ(champion->origin, Node(2, 0));
    EXPECT_EQ(pm->score, 2);
    StepFrames(app, 2);
    EXPECT_FALSE(pad->animator->IsInState("idle")) << "springing";
    StepSeconds(app, 0.5);
    EXPECT_TRUE(pad->animator->IsInState("idle"));
}

}  // namespace
}  // namespace tw::test

namespace tw::test {
namespace {

// The generator laying the shipped thorn floors and jaw machines: the path dump follows what
// they really do.
class GeneratedTraps : public PathFixture {
protected:
    void SetUp() override {
        PathFixture::SetUp();
        RegisterAnimationComponentTypes();
        RegisterGraphicsComponentTypes();
        RegisterUiComponentTypes();
        RegisterPathComponentTypes();
        library = std::make_unique<TemplateLibrary>(app);
        library->LoadFolder("templates/traps");
        prefabs->traps.clear();
        for (const char* name : {"trap_thornfloor", "trap_jawmachine"})
            prefabs->traps.emplace_back(library->Get(name)->GetComponent<TrapComponent>());
        prefabs->InitPrefabManager();
        app.log().TakeNew();
    }
    std::unique_ptr<TemplateLibrary> library;
};

TEST_F(GeneratedTraps, TheDumpShowsThornsRisingAndJawsThatBit) {
    StartRun(3);
    Grow(100);
    std::vector<TrapComponent*> thorns, jaws;
    for (const auto& t : path->trapComponents) {
        ASSERT_TRUE(t);
        ASSERT_NE(t->animator.Get(), nullptr) << "a copy of the shipped template";
        (t->trapType == TrapType::thornfloor ? thorns : jaws).push_back(t.Get());
    }
    ASSERT_FALSE(thorns.empty());
    ASSERT_FALSE(jaws.empty());
    const Node jawCell = jaws.front()->origin;
    PlaceChampion(jawCell);
    jaws.front()->JawmachineAttack();

    // Within one thorn cycle every thorn floor has been up, and the dump said so.
    int thornsUpInDump = 0;
    bool jawInvokedInDump = false;
    for (int step = 0; step < 34; ++step) {
        StepFrames(app, 6);  // a tenth of a second; thorns stay up far longer
        const auto dump = nlohmann::json::parse(path->DumpJson());
        for (const auto& block : dump.at("blocks")) {
            const auto& trap = block.at("trap");
            if (trap.is_null()) continue;
            if (trap.at("type") == "thornfloor" && trap.at("isThornUp").get<bool>()) ++thornsUpInDump;
            if (trap.at("type") == "jawmachine" && trap.at("isInvoked").get<bool>())
                jawInvokedInDump = jawInvokedInDump || (block.at("cell") == nlohmann::json{jawCell.x, jawCell.y});
        }
    }
    EXPECT_GT(thornsUpInDump, 0);
    EXPECT_TRUE(jawInvokedInDump);
    EXPECT_TRUE(app.log().TakeNew().empty());
}

}  // namespace
}  // namespace tw::test

namespace tw::test {
namespace {

// Arrows meet the shipped champions: every champion template carries a volume that stands
// where its figure does, tagged "Champion".
class ChampionTargets : public HazardContent {
protected:
    void SetUp() override {
        HazardContent::SetUp();
        RegisterChampionComponentTypes();
        library->LoadFolder("templates/champions");
        app.log().TakeNew();
    }
};

TEST_F(ChampionTargets, EveryChampionCanBeHitByAnArrow) {
    int champions = 0;
    for (const std::string& name : library->Names()) {
        GameObject* templ = library->Get(name);
        if (!templ->GetComponent<ChampionComponent>()) continue;
        ++champions;
        EXPECT_EQ(templ->tag, "Champion") << name;
        GameObject* copy = app.Instantiate(*templ);
        copy->transform.localPosition = Node(3, 3).WorldCenter();
        const TriggerVolume* volume = copy->GetComponentInChildren<TriggerVolume>();
        ASSERT_NE(volume, nullptr) << name;
        EXPECT_EQ(volume->gameObject().tag, "Champion") << name;
        const TriggerBounds b = volume->WorldBounds();
        // It covers the height arrows fly at and stays inside the champion's own cell.
        EXPECT_LE(b.min.y, 0.3f) << name;
        EXPECT_GE(b.max.y, 0.6f) << name;
        EXPECT_GE(b.min.x, 3.0f) << name;
        EXPECT_LE(b.max.x, 4.0f) << name;
        EXPECT_GE(b.min.z, 3.0f) << name;
        EXPECT_LE(b.max.z, 4.0f) << name;
        app.DestroyImmediate(copy);
    }
    EXPECT_GE(champions, 20);
}

TEST_F(ChampionTargets, TheCrossbowsArrowHurtsAShippedChampion) {
    GameObject* hero = app.Instantiate(*library->Get("champion_kobble"));
    auto* kobble = hero->GetComponent<ChampionComponent>();
    kobble->championId = "testy";  // the fixture's catalogue row
    pm->champion = kobble;
    kobble->InitChampionComponent(Node(0, 0), Direction::down);
    app.DestroyImmediate(&champion->gameObject());
    champion = kobble;

    PlaceTrap(TrapGid::crossbow, Node(0, 4), Direction::down);
    const int hp = kobble->currentHp;
    StepSeconds(app, 3.6);  // one shot and its flight
    EXPECT_EQ(kobble->currentHp, hp - prefabs->GetTrapPrefab(TrapGid::crossbow)->attack);
    EXPECT_TRUE(app.FindObjectsOfType<ProjectileComponent>().empty());
}

}  // namespace
}  // namespace tw::test
