// The autoplay champion plays run after run in one process, as a long session would: the
// scene, the pool and the memory must come back to the same size after every run, and the
// wallet must hold exactly what the runs banked. TW_SOAK_RUNS sets the number of runs (the
// README's longer form runs 1,000 on a release build).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <fstream>
#include <string>

#include "e2e/RunnerSupport.h"

namespace tw::test {
namespace {

using nlohmann::json;

int SoakRuns() {
    const char* text = std::getenv("TW_SOAK_RUNS");
    const int runs = text ? std::atoi(text) : 0;
    return runs > 0 ? runs : 200;
}

// The resident memory of a running process, from /proc.
long long ResidentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atoll(line.c_str() + 6);
    return 0;
}

struct Sample {
    long long objects = 0;  // live scene objects on the title before the run
    long long pooled = 0;   // idle pooled instances then
    long long residentKb = 0;
};

TEST(AutoplaySoak, ManyRunsKeepTheSceneThePoolTheMemoryAndTheWalletSteady) {
    const int target = SoakRuns();
    ScratchFolder folder;
    // A small quarantine, so that the sanitizer's own holding of freed memory does not pass
    // for growth.
    const std::string command = "exec env ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=8:malloc_context_size=5 '" +
                                std::string(TW_TEST_BINARY) + "' --headless --autoplay-until 30 --seed 3 --data-dir '" +
                                (folder.path() / "d").string() + "'";
    RunnerSession game(command, folder.path() / "err.txt");
    ASSERT_TRUE(game.Send("ready"));
    const auto start = game.Dump();
    ASSERT_TRUE(start) << ReadFile(folder.path() / "err.txt");
    const long long coin0 = (*start)["wallet"]["coin"], gem0 = (*start)["wallet"]["gem"];

    std::map<int, Sample> byRun;  // after that many runs, on the next run's title
    json last;
    for (int i = 0; i < target * 12; ++i) {
        game.Send("wait 2");
        auto d = game.Dump();
        ASSERT_TRUE(d) << "the game stopped answering; " << ReadFile(folder.path() / "err.txt");
        last = *d;
        const int runs = last["autoplay"]["runs"];
        const std::string state = last["state"];
        if (runs >= 1 && (state == "ready" || state == "play") && !byRun.count(runs))
            byRun[runs] = {last["autoplay"]["titleObjects"], last["autoplay"]["titlePooled"], ResidentKb(game.pid())};
        if (runs >= target && byRun.count(target)) break;
    }
    ASSERT_GE(static_cast<int>(last["autoplay"]["runs"]), target) << "the autoplay stopped playing";
    // The last run's coins are banked by its game-over screen; wait for the next title.
    for (int i = 0; i < 20 && last["state"] != "main" && last["state"] != "ready"; ++i) {
        game.Send("wait 0.5");
        last = *game.Dump();
    }
    EXPECT_EQ(static_cast<long long>(last["wallet"]["coin"]) - coin0,
              static_cast<long long>(last["autoplay"]["coinsPickedUp"]))
        << "coins banked = coins picked up (no payouts in these runs)";
    EXPECT_EQ(static_cast<long long>(last["wallet"]["gem"]) - gem0,
              static_cast<long long>(last["autoplay"]["gemsPickedUp"]));
    EXPECT_GT(static_cast<long long>(last["autoplay"]["coinsPickedUp"]), 0) << "the runs reach the coins";

    ASSERT_TRUE(byRun.count(10));
    const Sample base = byRun[10];
    long long maxPooledEarly = 0;
    for (const auto& [run, s] : byRun)
        if (run >= 10 && run < 10 + (target - 10) / 2) maxPooledEarly = std::max(maxPooledEarly, s.pooled);
    for (const auto& [run, s] : byRun) {
        if (run < 10) continue;
        EXPECT_EQ(s.objects, base.objects) << "live scene objects on the title before run " << run + 1;
        EXPECT_LE(s.pooled, maxPooledEarly + 2) << "idle pooled instances before run " << run + 1;
    }
    const Sample end = byRun.rbegin()->second;
    EXPECT_LE(end.residentKb, base.residentKb + base.residentKb / 10)
        << "resident memory after run 10: " << base.residentKb << " kB, at the end: " << end.residentKb << " kB";

    EXPECT_EQ(game.Finish(), 0);
    const std::string err = ReadFile(folder.path() / "err.txt");
    EXPECT_EQ(err.find("Sanitizer"), std::string::npos) << err.substr(0, 4000);
    std::cout << "soak: " << target << " runs, title objects " << base.objects << ", idle pooled up to "
              << maxPooledEarly << ", resident " << base.residentKb << " kB after run 10 and " << end.residentKb
              << " kB at the end, coins banked " << last["autoplay"]["coinsPickedUp"] << "\n";
}

}  // namespace
}  // namespace tw::test
