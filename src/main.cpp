// Tumblewalk: the program. With --headless or --script it plays a script of commands
// (the scenario runner); otherwise it opens the window and runs the game.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/GameSetup.h"
#include "data/Startup.h"
#include "data/StartupHooks.h"
#include "data/Preferences.h"
#include "platform/app/App.h"
#include "platform/app/Host.h"
#include "platform/app/LeakSuppressions.h"
#include "platform/runner/CommandLine.h"
#include "platform/runner/ScenarioRunner.h"
#include "platform/render/HeadlessPictureHost.h"
#include "platform/sdl/GameWindow.h"
#include "platform/app/GameLoop.h"

// Asked for by the leak checker of sanitized builds; unused otherwise.
extern "C" const char* __lsan_default_suppressions() { return tw::kLeakSuppressions; }

namespace {

bool MakeFolder(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return std::filesystem::is_directory(path, ec);
}

// The window's place, kept in the preference store with the player's other settings.
constexpr const char* kWindowKeys[] = {"windowX", "windowY", "windowWidth", "windowHeight", "windowFullscreen"};

tw::WindowMemory KeptWindow() {
    tw::WindowMemory memory;
    tw::PrefStore& prefs = tw::Prefs();
    bool all = true;
    for (const char* key : kWindowKeys) all = all && prefs.HasKey(key);
    if (all)
        memory.kept = tw::WindowPlace{prefs.GetInt("windowX"), prefs.GetInt("windowY"), prefs.GetInt("windowWidth"),
                                      prefs.GetInt("windowHeight"), prefs.GetInt("windowFullscreen") == 1};
    memory.keep = [](const tw::WindowPlace& place) {
        tw::PrefStore& store = tw::Prefs();
        const int values[] = {place.x, place.y, place.width, place.height, place.fullscreen ? 1 : 0};
        for (std::size_t i = 0; i < std::size(kWindowKeys); ++i) store.SetInt(kWindowKeys[i], values[i]);
        store.Save();
    };
    return memory;
}

// Said when no window can be had, or when the one opened cannot draw the game.
int WindowProblem(const std::string& problem) {
    std::cerr << "tumblewalk: cannot open a window: " << problem
              << "; the game needs a display with OpenGL 3.3, and --headless runs scripts without one\n";
    return 1;
}

// The runner is in place before the first scene loads, so the game starts up in the
// scripted world.
int RunScript(tw::App& app, tw::Host& host, const std::string& script) {
    std::ifstream file;
    if (script != "-") {
        file.open(script);
        if (!file) {
            std::cout << R"({"error":"cannot read the script file"})" << std::endl;
            std::cerr << "tumblewalk: cannot read the script " << script << "\n";
            return tw::ScenarioRunner::kScriptError;
        }
    }
    tw::ScenarioRunner runner(app, host, std::cout, tw::GameScriptWords());
    runner.SetFailureCheck([] { return tw::StartupFailure(); });
    app.LoadScene(app.config().firstScene);
    return runner.Run(script == "-" ? std::cin : file);
}

}  // namespace

int main(int argc, char** argv) {
    // A file-size limit makes a too-big write fail (and the game say so) instead of killing
    // the game in the middle of it.
    std::signal(SIGXFSZ, SIG_IGN);
    const tw::LaunchOptions options = tw::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!options.error.empty()) {
        std::cerr << "tumblewalk: " << options.error << "\n" << tw::UsageText();
        if (options.script) std::cout << R"({"error":"bad command line"})" << std::endl;
        return tw::ScenarioRunner::kScriptError;
    }
    if (options.help) {
        std::cout << tw::UsageText();
        return 0;
    }
    if (options.version) {
        std::cout << "tumblewalk " << tw::App::version() << "\n";
        return 0;
    }

    tw::AppConfig config;
    config.headless = options.headless;
    config.autoplay = options.autoplay;
    config.autoplayUntil = options.autoplayUntil;
    config.seed = options.seed;
    config.dataDir = options.dataDir;
    config.platform = options.platform;
    config.dev = options.dev;
    // A file of the working folder is kept as an absolute path, since the map field
    // remembers it for later launches; anything else names a shipped section.
    config.mapFile = options.mapFile;
    if (std::error_code ec; !options.mapFile.empty() && std::filesystem::is_regular_file(options.mapFile, ec))
        config.mapFile = std::filesystem::absolute(options.mapFile, ec).string();
    try {
        tw::App app(config);
        for (const std::string& folder : {app.persistentDataPath(), app.temporaryCachePath()})
            if (!MakeFolder(folder)) {
                std::cerr << "tumblewalk: cannot create the data folder " << folder << "\n";
                return 1;
            }
        tw::RegisterGame(app);
        // Start-up that cannot go on (a data folder it cannot write) ends the program.
        tw::Hooks().onStartupFailure = [&app](const std::string&) { app.Quit(); };

        if (options.headless) {
            tw::HeadlessPictureHost host(app);
            return RunScript(app, host, *options.script);
        }
        // The window first: without a display the game stops before it starts, with one line.
        std::string problem;
        std::unique_ptr<tw::Host> window = tw::OpenGameWindow(app, problem, KeptWindow());
        if (!window) return WindowProblem(problem);
        app.log().SetEcho(!options.script);
        // The window finishes starting its renderer once the splash is up; a failure there
        // stops the frames and ends the game as one at the opening does.
        if (options.script) {
            const int status = RunScript(app, *window, *options.script);
            return window->failure().empty() ? status : WindowProblem(window->failure());
        }
        app.LoadScene(config.firstScene);
        const int status = tw::RunGameLoop(app, *window);
        if (!window->failure().empty()) return WindowProblem(window->failure());
        if (const auto failure = tw::StartupFailure()) {
            std::cerr << "tumblewalk: " << *failure << "\n";
            return 1;
        }
        return status;
    } catch (const std::exception& e) {
        std::cerr << "tumblewalk: " << e.what() << "\n";
        return 1;
    }
}
