/*
 * Runs the built program headless on short scripts and checks its exit status, the JSON lines it
 * prints and the files it leaves. Each test works in its own ScratchFolder, removed when the test
 * ends. Most hand a whole script to RunHeadless, which returns only once the program has exited,
 * and then pick the state dumps out of the captured lines. The interactive test instead forks the
 * program and keeps both pipes open, so it can read an answer before it sends the next command. A
 * script that runs through or quits gives status 0; a bad script or command line gives 2.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "e2e/RunnerSupport.h"

namespace tw::test {
namespace {

using nlohmann::json;

TEST(RunnerTest, ReadyReachesThePlaySceneAndDumpsEveryField) {
    ScratchFolder tmp;
    // The comment and the blank line must be skipped silently: taken as commands, they would end
    // the run with status 2.
    const RunResult r = RunHeadless("# comment\n\nready\ndump\n", tmp.path());
    ASSERT_EQ(r.status, 0);
    const auto dumps = r.Dumps();
    ASSERT_EQ(dumps.size(), 1u);
    const json& d = dumps[0];
    EXPECT_EQ(d["scene"], "play");
    EXPECT_GT(d["frame"].get<int>(), 0);
    for (const char* field : {"frame", "scene", "state", "playMode", "timeScale", "run", "champion", "path",
                              "tombstones", "wallet", "stats", "owned", "achievements", "prefs", "texts",
                              "active", "hearts", "triggers", "sounds", "log", "adverts", "service", "files",
                              "shares", "urls", "rects", "view"})
        EXPECT_TRUE(d.contains(field)) << field;
    // The whole object is compared, so an extra key fails the test as surely as a true value.
    EXPECT_EQ(d["files"], json({{"deathcam", false}, {"sharecam", false}}));
}

// `ready` hands over a play scene that has started: the lead-in path, the champion and the
// title's texts are in the first dump, whose log goes back to the very start of the process.
TEST(RunnerTest, ReadyWaitsForThePlaySceneToStartAndTheLogHoldsEveryLine) {
    ScratchFolder tmp;
    const RunResult r = RunHeadless("ready\ndump\n", tmp.path());
    ASSERT_EQ(r.status, 0);
    const auto dumps = r.Dumps();
    ASSERT_EQ(dumps.size(), 1u);
    const json& d = dumps[0];
    EXPECT_EQ(d["state"], "main");
    EXPECT_EQ(d["path"]["blocks"].size(), 15u);
    EXPECT_EQ(d["champion"]["origin"], json::parse("[0, 0]"));
    EXPECT_TRUE(d["texts"]["MainPanel.text_bestscore"].is_string());
    const json& log = d["log"];
    // Only the start of a line is matched, so the text after "filename: " may differ between
    // machines. The order of the three is not checked.
    for (const char* line : {"GameManager.InitGameManager()", "DBManager.InitDBManager()", "filename: "}) {
        const bool found = std::any_of(log.begin(), log.end(), [line](const json& l) {
            return l.get<std::string>().starts_with(line);
        });
        EXPECT_TRUE(found) << line;
    }
}

TEST(RunnerTest, FramesAndWaitCountSixtyFramesASecond) {
    ScratchFolder tmp;
    const RunResult r = RunHeadless("dump\nframes 10\ndump\nwait 0.5\ndump\nwait 0.01\ndump\n", tmp.path());
    ASSERT_EQ(r.status, 0);
    const auto d = r.Dumps();
    ASSERT_EQ(d.size(), 4u);
    // Counts are taken from the first dump and add up: 10 frames, then 0.5 s × 60 = 30 more makes
    // 40. The last wait is 0.01 × 60 = 0.6 of a frame and still runs one whole frame, making 41.
    const int f0 = d[0]["frame"];
    EXPECT_EQ(d[1]["frame"].get<int>() - f0, 10);
    EXPECT_EQ(d[2]["frame"].get<int>() - f0, 40);
    EXPECT_EQ(d[3]["frame"].get<int>() - f0, 41);
}

// `about` is both the failure message and the source of the test's name, so it must stay unique
// even after its punctuation becomes underscores.
struct ScriptErrorCase {
    const char* script;
    const char* about;
};

class RunnerScriptErrorTest : public ::testing::TestWithParam<ScriptErrorCase> {};

TEST_P(RunnerScriptErrorTest, ExitsTwoAfterAnErrorLine) {
    ScratchFolder tmp;
    // A good command comes first, so the error strikes a run already under way; the dump after it
    // must leave no trace.
    const RunResult r = RunHeadless(std::string("frames 1\n") + GetParam().script + "\ndump\n", tmp.path());
    EXPECT_EQ(r.status, 2) << GetParam().about;
    ASSERT_FALSE(r.lines.empty());
    // This parse throws on malformed JSON, where Dumps() would skip the line. For the cases with
    // broken UTF-8 it also proves that the error line does not repeat the raw bytes.
    const json last = json::parse(r.lines.back());
    EXPECT_TRUE(last.contains("error")) << r.lines.back();
    EXPECT_TRUE(r.Dumps().empty()) << "nothing runs after the error";
}

// The limits are tried just past their edge: an hour is 60 × 60 × 60 = 216000 frames, so 216001
// fails, and 3600.02 s comes to 216001.2 frames. A hundred years of 365.25 days is 3155760000
// seconds, one less than the clock case.
INSTANTIATE_TEST_SUITE_P(Cases, RunnerScriptErrorTest,
                         ::testing::Values(ScriptErrorCase{"fly away", "unknown command"},
                                           ScriptErrorCase{"frames many", "not a number"},
                                           ScriptErrorCase{"frames -3", "negative"},
                                           ScriptErrorCase{"frames 1.5", "not whole"},
                                           ScriptErrorCase{"key tab", "unknown key"},
                                           ScriptErrorCase{"tap dance", "unknown action"},
                                           ScriptErrorCase{"click NoSuchPanel.button_x", "unknown widget"},
                                           ScriptErrorCase{"click nodot", "malformed widget"},
                                           ScriptErrorCase{"ads result maybe", "unknown result"},
                                           ScriptErrorCase{"clock 5", "clock without +"},
                                           ScriptErrorCase{"pointer down 1", "missing coordinate"},
                                           ScriptErrorCase{"key \xff", "not UTF-8"},
                                           ScriptErrorCase{"\xc0\xaf", "overlong UTF-8"},
                                           ScriptErrorCase{"\xed\xa0\x80", "UTF-8 surrogate"},
                                           ScriptErrorCase{"frames 216001", "frames beyond an hour"},
                                           ScriptErrorCase{"wait 3600.02", "wait beyond an hour"},
                                           ScriptErrorCase{"clock +3155760001", "clock beyond a hundred years"},
                                           ScriptErrorCase{"frames 0x10", "hexadecimal frames"},
                                           ScriptErrorCase{"wait 0x1p3", "hexadecimal seconds"},
                                           ScriptErrorCase{"clock +0x10", "hexadecimal clock"},
                                           // found by the script fuzz target: the error line itself failed
                                           ScriptErrorCase{"click MainPanel.b\xe5\xe5utton_play", "widget name not UTF-8"},
                                           ScriptErrorCase{"fly\xff", "command not UTF-8"}),
                         [](const ::testing::TestParamInfo<ScriptErrorCase>& testCase) {
                             // GoogleTest takes only letters, digits and underscores here, so "not
                             // UTF-8" becomes "not_UTF_8".
                             std::string name;
                             for (const char c : std::string(testCase.param.about))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST(RunnerTest, QuitEndsTheRunWithTheQuitEvent) {
    ScratchFolder tmp;
    const RunResult r = RunHeadless("frames 2\nquit\ndump\n", tmp.path());
    EXPECT_EQ(r.status, 0);
    ASSERT_FALSE(r.lines.empty());
    EXPECT_EQ(json::parse(r.lines.back()), json({{"event", "quit"}}));
    EXPECT_TRUE(r.Dumps().empty());
}

// A headless run makes its picture offscreen where an OpenGL context can be had without a
// display; otherwise it says it refused. It never stays silent without a file.
TEST(RunnerTest, HeadlessScreenshotIsWrittenOrRefused) {
    ScratchFolder tmp;
    const std::filesystem::path shot = tmp.path() / "shot.png";
    const RunResult r = RunHeadless("frames 1\nscreenshot " + shot.string() + "\n", tmp.path());
    EXPECT_EQ(r.status, 0);
    const bool refused = r.WithKey("refused").size() == 1;
    // Exactly one of the two must hold: a refusal that leaves a file fails, and so does a missing
    // file without a refusal. The exit status is 0 either way.
    EXPECT_NE(refused, std::filesystem::exists(shot));
    if (!refused) {
        std::ifstream png(shot, std::ios::binary);
        // A PNG starts with an eight-byte signature whose second to fourth bytes spell "PNG". The
        // zeroed buffer makes a shorter file fail the comparison instead of reading stray memory.
        char magic[8] = {};
        png.read(magic, 8);
        EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    }
}

TEST(RunnerTest, SameSeedSameDumps) {
    // The same folder for both runs, emptied between them: paths show up in the log.
    ScratchFolder tmp;
    const std::string script = "ready\nwait 1\ndump\n";
    const RunResult ra = RunHeadless(script, tmp.path(), "--seed 99");
    // RunHeadless keeps the program's data in "d", so the second run starts afresh under the same
    // path. The first run's output is already in memory.
    std::filesystem::remove_all(tmp.path() / "d");
    const RunResult rb = RunHeadless(script, tmp.path(), "--seed 99");
    ASSERT_EQ(ra.status, 0);
    ASSERT_EQ(ra.Dumps().size(), 1u);
    ASSERT_EQ(rb.Dumps().size(), 1u);
    // These are copies, so a field can be erased before the comparison.
    json da = ra.Dumps()[0], db = rb.Dumps()[0];
    // The wall clock is the real one at start; everything else must agree.
    for (json* d : {&da, &db})
        if ((*d)["wallet"].is_object()) (*d)["wallet"].erase("lastGiftTime");
    EXPECT_EQ(da, db);
}

// Drives the program through a pipe, one command at a time, reading each answer before
// writing the next command: standard output must be flushed line by line.
TEST(RunnerTest, StandardInputIsInteractive) {
    ScratchFolder tmp;
    const std::string command = std::string("'") + TW_TEST_BINARY + "' --headless --script - --data-dir '" +
                                (tmp.path() / "d").string() + "' 2>/dev/null";
    int toChild[2], fromChild[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(fromChild), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        close(toChild[1]);
        close(fromChild[0]);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        // Reached only when the shell cannot be started; _exit keeps the forked copy from running
        // the rest of the tests.
        _exit(127);
    }
    // The parent must drop the child's ends: while it held fromChild[1], a program that died would
    // never give end of file and the next read would hang.
    close(toChild[0]);
    close(fromChild[1]);
    FILE* in = fdopen(fromChild[0], "r");
    // write() bypasses stdio buffering, so the command is in the pipe before the test waits for
    // its answer.
    auto send = [&](const std::string& line) {
        const std::string l = line + "\n";
        ASSERT_EQ(write(toChild[1], l.data(), l.size()), static_cast<ssize_t>(l.size()));
    };
    // At end of file this returns an empty string, which json::parse rejects with an exception, so
    // a dead program fails the test.
    auto readLine = [&] {
        char buffer[1 << 16];
        return fgets(buffer, sizeof buffer, in) ? std::string(buffer) : std::string();
    };
    send("frames 5");
    send("dump");
    const json first = json::parse(readLine());  // answered while stdin is still open
    // Without `ready` the count starts at zero, so the dump shows exactly the frames asked for.
    EXPECT_EQ(first["frame"], 5);
    send("frames 1");
    send("dump");
    EXPECT_EQ(json::parse(readLine())["frame"], 6);
    send("quit");
    EXPECT_EQ(json::parse(readLine()), json({{"event", "quit"}}));
    close(toChild[1]);
    int status = 0;
    // The output pipe stays open until the child has exited, so a late write cannot kill it with
    // SIGPIPE.
    waitpid(pid, &status, 0);
    fclose(in);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(RunnerTest, BadCommandLineExitsTwo) {
    ScratchFolder tmp;
    // The third argument replaces RunHeadless's default "--seed 7", so the bad seed is the only
    // one given.
    const RunResult r = RunHeadless("dump\n", tmp.path(), "--seed banana");
    EXPECT_EQ(r.status, 2);
}

}  // namespace
}  // namespace tw::test
