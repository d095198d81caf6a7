// The runner's scripted adverts and game service answer the game while it runs, whichever
// order the game and the runner put theirs in place, and the game has its own back after.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/app/App.h"
#include "platform/app/Host.h"
#include "platform/runner/ScenarioRunner.h"
#include "platform/runner/ScriptedWorld.h"

namespace tw {
namespace {

class NoWindow final : public Host {
public:
    bool PumpEvents() override { return true; }
    void Present() override {}
    bool SaveScreenshot(const std::string&) override { return false; }
    glm::ivec2 ScreenSize() const override { return {540, 960}; }
    bool IsHeadless() const override { return true; }
};

// The game's own network: always has an advert.
class AlwaysReady final : public AdvertBackend {
public:
    bool IsSupported() const override { return true; }
    void Initialize(const std::string&, bool) override {}
    bool IsReady(const std::string&) const override { return true; }
    void Show(const std::string&, std::function<void(AdvertResult)> done) override {
        if (done) done(AdvertResult::finished);
    }
    bool IsShowing() const override { return false; }
};

struct Order {
    const char* name;
    bool gameFirst;  // the game installs its backends before the runner starts, as the program does
};
void PrintTo(const Order& order, std::ostream* os) { *os << order.name; }

class ScriptedWorld : public ::testing::TestWithParam<Order> {};

TEST_P(ScriptedWorld, AnswersOverTheGamesOwnAndHandsThemBack) {
    App app;
    NoWindow host;
    std::ostringstream out;
    AdvertBackend* ownAdverts = nullptr;
    GameServiceBackend* ownService = nullptr;
    auto installOwn = [&] {
        auto adverts = std::make_unique<AlwaysReady>();
        ownAdverts = adverts.get();
        app.SetAdverts(std::move(adverts));
        auto service = std::make_unique<NoGameService>();
        ownService = service.get();
        app.SetGameService(std::move(service));
    };
    if (GetParam().gameFirst) installOwn();
    {
        ScenarioRunner runner(app, host, out, ScriptWords{});
        if (!GetParam().gameFirst) installOwn();
        EXPECT_NE(&app.adverts(), ownAdverts);
        EXPECT_NE(&app.gameService(), ownService);
        ASSERT_FALSE(runner.Execute("ads unready").has_value()) << out.str();
        EXPECT_FALSE(app.adverts().IsReady(""));
        // The house setting hands on to the game's own network.
        ASSERT_FALSE(runner.Execute("ads house").has_value()) << out.str();
        EXPECT_TRUE(app.adverts().IsReady(""));
        runner.StepFrame();
    }
    EXPECT_EQ(&app.adverts(), ownAdverts);
    EXPECT_EQ(&app.gameService(), ownService);
    EXPECT_TRUE(app.adverts().IsReady(""));
}

INSTANTIATE_TEST_SUITE_P(Orders, ScriptedWorld,
                         ::testing::Values(Order{"GameFirst", true}, Order{"RunnerFirst", false}),
                         [](const auto& order) { return std::string(order.param.name); });

// A "since" list of a session that never dumps stays within its bound, and what it keeps is
// the latest entries, in order, with none missing between them.
TEST(SinceList, KeepsTheLatestEntriesInOrderWithinItsBound) {
    std::vector<int> list;
    for (int entry = 0; entry < static_cast<int>(kMaxSinceEntries) * 3 + 17; ++entry) {
        KeepLatest(list, entry);
        ASSERT_LE(list.size(), kMaxSinceEntries);
        ASSERT_EQ(list.back(), entry);
        ASSERT_EQ(list.back() - list.front() + 1, static_cast<int>(list.size())) << "a gap after entry " << entry;
        if (entry >= static_cast<int>(kMaxSinceEntries)) {
            ASSERT_GE(list.size(), kMaxSinceEntries / 2);
        }
    }
}

// The dump's sounds come out as they were heard, however many names the session has heard
// (more than one block of kept names) and however often each came.
TEST(SinceList, SoundsOfManyNamesAreDumpedAsHeard) {
    App app;
    NoWindow host;
    std::ostringstream out;
    ScriptWords words;
    words.dumpFields = {"sounds"};
    ScenarioRunner runner(app, host, out, words);
    std::vector<std::string> heard;
    for (int i = 0; i < 800; ++i) {
        // Names long enough to fill several blocks, some heard again at once, some much later.
        std::string name = "a_sound_name_long_enough_to_need_room_" + std::to_string(i % 700);
        if (i % 7 == 0) heard.push_back(heard.empty() ? name : heard.back());
        heard.push_back(std::move(name));
    }
    ASSERT_LT(heard.size(), kMaxSinceEntries);
    for (const std::string& name : heard) app.listeners().sound(name, 0.5f, 1.0f, true);
    ASSERT_FALSE(runner.Execute("dump").has_value()) << out.str();
    const nlohmann::json dump = nlohmann::json::parse(out.str());
    const nlohmann::json& sounds = dump.at("sounds");
    ASSERT_EQ(sounds.size(), heard.size());
    for (std::size_t i = 0; i < heard.size(); ++i) ASSERT_EQ(sounds[i].at("name"), heard[i]) << "entry " << i;
    EXPECT_EQ(sounds.back().at("played"), true);
}

}  // namespace
}  // namespace tw
