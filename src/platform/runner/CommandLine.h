#pragma once
// The program's command line:
//   tumblewalk [--headless] [--autoplay] [--autoplay-until SCORE] [--script FILE] [--seed N]
//              [--data-dir DIR] [--platform NAME] [--dev] [--map FILE]
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tw {

struct LaunchOptions {
    bool headless = false;
    bool autoplay = false;
    int autoplayUntil = 0;
    std::optional<std::string> script;  // "-" or none with --headless: standard input
    std::optional<std::uint64_t> seed;
    std::string dataDir;
    std::string platform;
    bool dev = false;  // shows the developer-only widgets
    std::string mapFile;  // a section file to start the test mode with
    bool help = false;
    bool version = false;
    std::string error;  // non-empty when the command line is wrong
};

LaunchOptions ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace tw
