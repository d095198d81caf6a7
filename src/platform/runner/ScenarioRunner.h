#pragma once
// Plays a script of commands against the running app, one frame of 1/60 s at a time, and
// prints the game's state as JSON lines. End-to-end tests, replays and bug reports use it;
// the same commands drive the windowed game for screenshots.
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/App.h"
#include "platform/app/Host.h"
#include "platform/app/ScriptWords.h"

namespace tw {

class ScriptedAdverts;
class ScriptedGameService;

class ScenarioRunner {
public:
    // Exit status of a run.
    static constexpr int kOk = 0;
    static constexpr int kFailure = 1;
    static constexpr int kScriptError = 2;
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    // words: the game's own names the commands and the dump use.
    ScenarioRunner(App& app, Host& host, std::ostream& out, ScriptWords words);
    ScenarioRunner(const ScenarioRunner&) = delete;
    ScenarioRunner& operator=(const ScenarioRunner&) = delete;
    ~ScenarioRunner();

    // Reads commands until the script ends, `quit`, the game quits or an error.
    int Run(std::istream& script);
    // One command line; none while the run goes on, else the exit status.
    std::optional<int> Execute(const std::string& line);

    // Asked after every frame: a message when the game cannot go on (a data folder it cannot
    // write), which ends the run with status 1.
    void SetFailureCheck(std::function<std::optional<std::string>()> check) { failureCheck_ = std::move(check); }

    // One frame: window events, the app's frame, the picture.
    void StepFrame();
    std::string DumpJson();

private:
    struct Failure {
        int status;
        std::string message;
    };
    std::optional<int> Dispatch(const std::vector<std::string>& words);
    std::optional<int> Error(const std::string& message);
    std::optional<int> RunFrames(long count);
    std::optional<int> Ready();
    std::optional<int> Click(const std::vector<std::string>& words);
    std::optional<int> Type(const std::vector<std::string>& words, const std::string& line);
    std::optional<int> Tap(const std::string& action);
    std::optional<int> Ads(const std::vector<std::string>& words);
    std::optional<int> Quit();
    void PrintLine(const std::string& json);
    bool QuitSeen();
    std::string SceneName() const;
    bool InMainState();
    bool PlaySceneReady();

    App& app_;
    Host& host_;
    std::ostream& out_;
    ScriptWords words_;
    std::vector<std::function<void()>> releaseAfterFrame_;
    std::vector<std::function<void()>> releasing_;  // the ones being released now
    // What the dump's "since" lists will show. Triggers and sounds come every frame, so they
    // are kept as interned names in lists of kept capacity and written out only by a dump:
    // a run that never dumps makes no heap call for them.
    struct Sound {
        std::string_view name;  // interned
        float volume;
        float pitch;
        bool played;
    };
    struct Record {
        Record();
        // The one kept copy of a name. Copies are made into blocks of characters and found
        // through a sorted list of views, both made with room for a run's names: a trigger or
        // sound first heard in play makes no heap call either.
        std::string_view Intern(std::string_view name);
        std::vector<std::string> urls;
        std::vector<std::string> shares;  // JSON objects
        std::vector<std::string_view> triggers;  // interned
        std::vector<Sound> sounds;
        std::vector<std::string_view> names;  // sorted
        std::vector<std::unique_ptr<char[]>> nameBlocks;
        std::size_t lastBlockUsed = 0;
    };
    std::shared_ptr<Record> record_;
    // Laid over the app's own while the runner runs.
    std::unique_ptr<ScriptedAdverts> adverts_;
    std::unique_ptr<ScriptedGameService> service_;
    bool quitPrinted_ = false;
    bool sceneHasRun_ = false;  // the active scene was already active when the last frame began
    std::function<std::optional<std::string>()> failureCheck_;
    std::optional<int> Failed();
};

}  // namespace tw
