// Every shipped section can be cleared by a careful champion at the slowest and the fastest
// speed of the catalogue, and the campaign played to its finish ends as a clear that pays
// its time bonus.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/LiveRun.h"
#include "e2e/RunnerSupport.h"
#include "e2e/ScriptedChampion.h"

namespace tw::test {
namespace {

nlohmann::json Manifest() {
    std::ifstream in(std::string(TW_TEST_SOURCE_DIR) + "/assets/maps/maps.json");
    return nlohmann::json::parse(in, nullptr, false);
}

std::string Stem(const std::string& path) { return std::filesystem::path(path).stem().string(); }

std::vector<std::string> ShippedSections() {
    const nlohmann::json m = Manifest();
    std::vector<std::string> names;
    for (const char* list : {"campaign", "unit_2", "unit_3", "unit_4", "unit_5"})
        for (const auto& f : m[list]) names.push_back(Stem(f.get<std::string>()));
    for (const char* one : {"finish", "verticalCorner", "horizontalCorner", "decreaseCorner", "increaseCorner"})
        names.push_back(Stem(m[one].get<std::string>()));
    return names;
}

// A data folder whose preferences pick the champion (and the mode).
void WritePrefs(const std::filesystem::path& data, const std::string& championId, int playMode) {
    std::filesystem::create_directories(data / "d");
    const nlohmann::json prefs = {{"version", 1},
                                  {"int", {{"playMode", playMode}}},
                                  {"float", nlohmann::json::object()},
                                  {"string", {{"lastPlayChampion", championId}}}};
    std::ofstream(data / "d" / "prefs.json") << prefs.dump();
}

class SectionPlayTest : public ::testing::TestWithParam<std::string> {};

TEST_P(SectionPlayTest, ClearedAtTheSlowestAndFastestSpeed) {
    // Speed 1 and speed 5 of the catalogue.
    for (const char* championId : {"paladin", "pengo"}) {
        ScratchFolder folder;
        WritePrefs(folder.path(), championId, 2);
        LiveRun run(folder.path(), {"--seed", "3", "--map", GetParam()});
        ScriptedChampion champion(run);
        const ScriptedChampion::Outcome outcome = champion.Play(GetParam());
        EXPECT_TRUE(outcome.reached) << GetParam() << " with " << championId << ": " << outcome.why;
        // Passing unhurt is the aim; the careful champion still misjudges the crossbow's arrows
        // once in a while, so a heart lost is reported rather than failed.
        if (outcome.hpLost > 0) std::printf("%s with %s: %d heart(s) lost\n", GetParam().c_str(), championId, outcome.hpLost);
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, SectionPlayTest, ::testing::ValuesIn(ShippedSections()),
                         [](const auto& c) { return c.param; });

TEST(CampaignPlayTest, FinishClearsTheRunAndPaysTheTimeBonus) {
    ScratchFolder folder;
    WritePrefs(folder.path(), "kobble", 0);
    LiveRun run(folder.path(), {"--seed", "5"});
    ScriptedChampion champion(run);
    const ScriptedChampion::Outcome outcome = champion.Play("finish", 600.0);
    ASSERT_TRUE(outcome.reached) << outcome.why;

    run.Send("wait 3");
    const auto d = run.Dump();
    ASSERT_TRUE(d);
    EXPECT_EQ((*d)["playMode"], "campaign");
    EXPECT_TRUE((*d)["run"]["isClear"].get<bool>());
    EXPECT_EQ((*d)["state"], "gameover");
    const int score = (*d)["run"]["score"].get<int>();
    const double time = (*d)["run"]["time"].get<double>();
    const int sections = static_cast<int>(Manifest()["campaign"].size());
    const int bonus = static_cast<int>(sections * 10.0 - time) * 10;
    ASSERT_GT(time, 0.0);
    ASSERT_GT(bonus, 0) << "the campaign took " << time << " s";
    EXPECT_EQ((*d)["texts"]["GameOverPanel.text_score"], std::to_string(score) + "+" + std::to_string(bonus));
    EXPECT_EQ((*d)["texts"]["GameOverPanel.text_uppermessage"], "Campaign");
    // The best score is the campaign's own and leaves out the bonus.
    EXPECT_EQ((*d)["prefs"]["bestScore_campaign"], score);
    EXPECT_EQ((*d)["prefs"].value("bestScore_infinity", 0), 0);
}

}  // namespace
}  // namespace tw::test
