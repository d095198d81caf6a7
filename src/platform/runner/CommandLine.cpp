/*
 * Turns the program's arguments into a LaunchOptions, which the caller then acts on.
 * ParseCommandLine walks the list once from left to right, and an option that takes a value
 * consumes the following argument as well. A mistake doesn't throw: it leaves a message in the
 * error field and ends the walk, so callers have to look at that field before they use the rest.
 * UsageText is the help text and has to be kept in step with the options by hand.
 */
#include "platform/runner/CommandLine.h"

#include <array>
#include <charconv>

namespace tw {

namespace {
constexpr std::array<const char*, 5> kPlatforms{"linux", "windows", "macos", "android", "ios"};

// The match is exact and case-sensitive, so "Linux" is refused.
bool KnownPlatform(const std::string& name) {
    for (const char* p : kPlatforms)
        if (name == p) return true;
    return false;
}
}  // namespace

std::string UsageText() {
    return "usage: tumblewalk [--headless] [--autoplay] [--autoplay-until SCORE] [--script FILE] [--seed N]\n"
           "                  [--data-dir DIR] [--platform NAME] [--dev] [--map FILE]\n"
           "  --headless       run with no window or audio device, driven by a script\n"
           "  --autoplay       the champion plays by itself, restarting after each game over\n"
           "  --autoplay-until SCORE  the same, each run ending once it scores SCORE (soak runs)\n"
           "  --script FILE    commands to run ('-' for standard input)\n"
           "  --seed N         seed every random source\n"
           "  --data-dir DIR   keep the player's data in DIR (cache in DIR/cache)\n"
           "  --platform NAME  linux, windows, macos, android or ios\n"
           "  --dev            show the developer-only buttons (the title's wallet test buttons)\n"
           "  --map FILE       start in the test mode, playing that section file (a Tiled map)\n";
}

LaunchOptions ParseCommandLine(const std::vector<std::string>& args) {
    LaunchOptions o;
    // Only the first mistake is reported, because a non-empty error stops the loop before the next
    // argument.
    for (std::size_t i = 0; i < args.size() && o.error.empty(); ++i) {
        const std::string& a = args[i];
        // Moves i on to the value, so the loop won't read it as an option. Whatever follows is
        // taken as it stands: in "--script --dev" the script is named "--dev".
        auto value = [&](const char* what) -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                o.error = a + " needs " + what;
                return std::nullopt;
            }
            return args[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--autoplay-until") {
            if (auto v = value("a score")) {
                int score = 0;
                const auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), score);
                // The whole text must be the number: "12x" stops early at the x, an empty text
                // yields no number and a value too big for int sets ec.
                if (ec != std::errc() || end != v->data() + v->size() || score < 1)
                    o.error = "--autoplay-until needs a score above 0, not '" + *v + "'";
                // The option implies --autoplay, so a script need not give both.
                o.autoplay = true;
                o.autoplayUntil = score;
            }
        } else if (a == "--script") {
            if (auto v = value("a file name")) o.script = *v;
        } else if (a == "--seed") {
            if (auto v = value("a number")) {
                std::uint64_t seed = 0;
                const auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), seed);
                // The type is unsigned and from_chars takes no sign for it, so "-1" and "+1" are
                // both refused, as is a number beyond 64 bits.
                if (ec != std::errc() || end != v->data() + v->size() || v->empty())
                    o.error = "--seed needs a whole number, not '" + *v + "'";
                else
                    o.seed = seed;
            }
        } else if (a == "--data-dir") {
            if (auto v = value("a folder")) {
                if (v->empty()) o.error = "--data-dir needs a folder";
                o.dataDir = *v;
            }
        } else if (a == "--platform") {
            if (auto v = value("a platform name")) {
                if (!KnownPlatform(*v)) o.error = "unknown platform '" + *v + "'";
                o.platform = *v;
            }
        } else if (a == "--dev") {
            o.dev = true;
        } else if (a == "--map") {
            if (auto v = value("a section file")) {
                if (v->empty()) o.error = "--map needs a section file";
                o.mapFile = *v;
            }
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else {
            o.error = "unknown option '" + a + "'";
        }
    }
    // Decided after the loop so that the order of options doesn't matter: "--headless --script
    // a.txt" and the reverse both keep a.txt.
    if (o.headless && !o.script) o.script = "-";
    return o;
}

}  // namespace tw
