// The scenario runner's script lines: commands, their arguments and the widget names they
// reach, carried out against a running app with no window. Waits are kept short so that an
// input costs a few frames, not an hour of them.
#include <cmath>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "core/GameSetup.h"
#include "platform/app/App.h"
#include "platform/app/Host.h"
#include "platform/runner/ScenarioRunner.h"

namespace {

// "wait 3600" is a fine script line, and a slow fuzz input; the count itself is not what is
// under test.
bool Long(const std::string& line) {
    std::istringstream in(line);
    std::string command, argument;
    in >> command >> argument;
    if (command != "wait" && command != "frames") return false;
    char* end = nullptr;
    const double v = std::strtod(argument.c_str(), &end);
    return !std::isfinite(v) || v > (command == "wait" ? 0.2 : 12.0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tw::AppConfig config;
    config.dataDir = tw::fuzz::FreshFolder("script").string();
    tw::App app(config);
    tw::HeadlessHost host;
    std::ostringstream out;
    tw::ScenarioRunner runner(app, host, out, tw::GameScriptWords());
    std::istringstream script{std::string(tw::fuzz::Text(data, size))};
    for (std::string line; std::getline(script, line);) {
        if (Long(line)) continue;
        if (runner.Execute(line)) break;
    }
    return 0;
}
