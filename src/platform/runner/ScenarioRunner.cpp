/*
 * Drives the app from text commands and reports its state as JSON lines. Run feeds each line to
 * Execute, which checks it, splits it and hands it to Type or Dispatch; an empty status lets the
 * run go on, a number ends it. Commands such as key and tap only queue input, which the app gets
 * when a later frames, wait or ready calls StepFrame. Callbacks installed by the constructor fill
 * the lists in record_, and DumpJson writes out and empties those that the dump fields name. The
 * app must outlive the runner, whose destructor still reaches into it.
 */
#include "platform/runner/ScenarioRunner.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/pool/ObjectPool.h"
#include "platform/runner/ScriptedWorld.h"
#include "platform/runner/WidgetAccess.h"
#include "platform/runner/WidgetControls.h"

namespace tw {

namespace {

using nlohmann::json;

// The words of a line, split at white space as a stream would split them; one heap call for
// a line of short words (a script taps every few frames).
std::vector<std::string> SplitWords(const std::string& line) {
    std::vector<std::string> words;
    words.reserve(4);
    // isspace is undefined for negative values, which the bytes of non-ASCII letters can be where
    // char is signed; hence the cast.
    const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    for (auto at = line.begin(); at != line.end();) {
        at = std::find_if_not(at, line.end(), space);
        const auto end = std::find_if(at, line.end(), space);
        // After trailing white space both iterators stand at the end of the line. The test keeps
        // an empty word out, so callers may read the first character of any word.
        if (at != end) words.emplace_back(at, end);
        at = end;
    }
    return words;
}

// A plain decimal number ("12", "-3.5", "1e3"); hexadecimal, infinities and trailing text
// are not numbers here.
std::optional<double> ParseNumber(const std::string& text) {
    double v = 0.0;
    const char* end = text.data() + text.size();
    const auto [used, ec] = std::from_chars(text.data(), end, v, std::chars_format::general);
    // The general format also reads "inf" and "nan", which is why isfinite is asked as well. A
    // value out of double's range, such as "1e999", already fails through ec.
    if (ec != std::errc() || used != end || !std::isfinite(v)) return std::nullopt;
    return v;
}

// The length of the UTF-8 sequence a byte starts, 0 for a byte that starts none.
std::size_t Utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

// Whether the bytes are well-formed UTF-8: no stray continuation bytes, no overlong forms, no
// surrogates, nothing beyond U+10FFFF.
bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = Utf8SequenceLength(lead);
        if (length == 0) return false;
        // Indexed by sequence length, these masks keep the payload bits of the lead byte. For the
        // two bytes C3 A9 the lead gives 3, and the next byte makes it (3 << 6) | 0x29 = 0xE9.
        constexpr std::uint32_t kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
        std::uint32_t code = lead & kLeadBits[length];
        // A sequence cut off by the end of the text is refused here, before the loop below would
        // read past it.
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3Fu);
        }
        // The smallest code that needs each length. C0 80 decodes to 0, which is below 0x80 for
        // two bytes, so it is refused as overlong.
        constexpr std::uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kShortest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

constexpr long kReadyTimeoutFrames = 600;  // 10 s
// Longest run a single `frames` or `wait` may ask for: one hour of game time.
constexpr double kMaxFrames = 3600.0 * 60.0;
// Farthest a single `clock` may move the wall clock: a hundred years.
constexpr double kMaxClockJump = 100.0 * 365.25 * 24.0 * 3600.0;

}  // namespace

ScenarioRunner::ScenarioRunner(App& app, Host& host, std::ostream& out, ScriptWords words)
    : app_(app),
      host_(host),
      out_(out),
      words_(std::move(words)),
      record_(std::make_shared<Record>()),
      adverts_(std::make_unique<ScriptedAdverts>(app)),
      service_(std::make_unique<ScriptedGameService>(app)) {
    // The advert network and the game service answer as the script says, over whatever the
    // game installs before or after.
    app_.LayOverAdverts(adverts_.get());
    app_.LayOverGameService(service_.get());
    // This callback holds a plain pointer to adverts_, so it must be gone before that object is;
    // the destructor clears the listeners first.
    app_.listeners().advertRequest = [adverts = adverts_.get()](const std::string& zone, bool shown) {
        adverts->Requested(zone, shown);
    };
    // Record what the game asks of the desktop, and pass it on to a real desktop if any.
    std::weak_ptr<Record> record = record_;
    // The earlier function is copied before it is replaced, so the wrapper can call it without
    // calling itself. With no earlier function the request counts as done and returns true. The
    // wrapper stays in the app's services after the runner is gone, so it holds the record weakly
    // and then merely passes the call on.
    auto openUrl = app_.services().openUrl;
    app_.services().openUrl = [record, openUrl](const std::string& url) {
        if (auto r = record.lock()) KeepLatest(r->urls, url);
        return openUrl ? openUrl(url) : true;
    };
    auto share = app_.services().share;
    app_.services().share = [record, share](const std::string& file, const std::string& subject,
                                            const std::string& text) {
        // Kept as JSON text rather than as three fields; the dump parses it back into an object.
        if (auto r = record.lock())
            KeepLatest(r->shares, JsonText(json{{"file", file}, {"subject", subject}, {"text", text}}));
        return share ? share(file, subject, text) : true;
    };
    // The name is interned because the record keeps only a view, and the string passed in need not
    // live beyond the call.
    app_.listeners().sound = [record](const std::string& name, float volume, float pitch, bool played) {
        if (auto r = record.lock()) KeepLatest(r->sounds, Sound{r->Intern(name), volume, pitch, played});
    };
    SetTriggerRecorder(app_, [record](const std::string& entry) {
        if (auto r = record.lock()) KeepLatest(r->triggers, r->Intern(entry));
    });
}

namespace {
constexpr std::size_t kNameBlockSize = 16 * 1024;
constexpr std::size_t kNamesAtStart = 1024;
}  // namespace

ScenarioRunner::Record::Record() {
    // Room for the longest list is made up front, so that recording during play doesn't have to
    // grow it.
    triggers.reserve(kMaxSinceEntries);
    sounds.reserve(kMaxSinceEntries);
    names.reserve(kNamesAtStart);
    nameBlocks.reserve(16);
    // The first block is made here because Intern takes nameBlocks.back() without asking whether
    // there is one.
    nameBlocks.push_back(std::make_unique<char[]>(kNameBlockSize));
}

std::string_view ScenarioRunner::Record::Intern(std::string_view name) {
    // The binary search gives both the match and, when there is none, the place where the new name
    // keeps the list sorted. The position stays valid until the insert, since nothing in between
    // touches names.
    const auto it = std::lower_bound(names.begin(), names.end(), name);
    if (it != names.end() && *it == name) return *it;
    // A name is never split over two blocks. With 16380 of the 16384 bytes used, a name of 10
    // starts a new block and the last 4 bytes stay unused. A name longer than a block gets one of
    // its own size, and the next name then starts another.
    if (lastBlockUsed + name.size() > kNameBlockSize) {
        // Blocks are never moved or freed while the record lives, so the views stay good.
        nameBlocks.push_back(std::make_unique<char[]>(std::max(kNameBlockSize, name.size())));
        lastBlockUsed = 0;
    }
    char* copy = nameBlocks.back().get() + lastBlockUsed;
    std::copy(name.begin(), name.end(), copy);
    lastBlockUsed += name.size();
    return *names.insert(it, std::string_view(copy, name.size()));
}

// The game gets its own world back, and nothing listens any more.
ScenarioRunner::~ScenarioRunner() {
    // This runs before the members are destroyed, so the app lets go of the scripted adverts and
    // game service while they still exist. The openUrl and share wrappers remain in place, but
    // find the record gone and only forward.
    app_.listeners() = {};
    app_.LayOverAdverts(nullptr);
    app_.LayOverGameService(nullptr);
}

void ScenarioRunner::PrintLine(const std::string& jsonLine) {
    out_ << jsonLine << '\n';
    // Flushed line by line, so a program reading the output through a pipe can wait for an answer
    // before it sends its next command.
    out_.flush();
}

// Reports a mistake in the script and gives status 2, which ends the run when a command returns
// it. A refusal, by contrast, is printed as an ordinary line and the script goes on.
std::optional<int> ScenarioRunner::Error(const std::string& message) {
    PrintLine(JsonText(json{{"error", message}}));
    return kScriptError;
}

// Covers the game asking to quit by itself, as opposed to the quit command. It prints the quit
// line on the way, so callers need only return kOk.
bool ScenarioRunner::QuitSeen() {
    if (!app_.quitRequested()) return false;
    Quit();
    return true;
}

// The quit line is printed once, however the run ends.
std::optional<int> ScenarioRunner::Quit() {
    if (!quitPrinted_) PrintLine(R"({"event":"quit"})");
    quitPrinted_ = true;
    return kOk;
}

int ScenarioRunner::Run(std::istream& script) {
    for (std::string line; std::getline(script, line);) {
        // getline removes only the newline; a script with Windows line ends would otherwise keep a
        // carriage return at the end of a typed text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (auto status = Execute(line)) return *status;
    }
    // Reaching the end of the script is a success too, but prints no quit line.
    return kOk;
}

std::optional<int> ScenarioRunner::Execute(const std::string& line) {
    // Every line goes into JSON sooner or later (an error, a typed text), which must be UTF-8.
    if (!IsUtf8(line)) return Error("a script line is not valid UTF-8");
    const std::vector<std::string> words = SplitWords(line);
    // Blank lines and comments are skipped, though a comment must still be valid UTF-8 because
    // that check comes first.
    if (words.empty() || words[0][0] == '#') return std::nullopt;
    // Type also gets the raw line, since splitting it into words loses the exact spacing of the
    // text to be typed.
    if (auto status = words[0] == "type" ? Type(words, line) : Dispatch(words)) return status;
    // A command may itself have made the game ask to quit, without any frame being run.
    if (QuitSeen()) return kOk;
    return std::nullopt;
}

void ScenarioRunner::StepFrame() {
    // Closing the window only requests the quit. This frame is still finished, and the callers
    // notice the request afterwards.
    if (!host_.PumpEvents()) app_.Quit();
    const glm::ivec2 size = host_.ScreenSize();
    // Set before the step, so that the frame works with the size the host has now.
    app_.input().SetScreenSize(size.x, size.y);
    // Remembered only to be compared after the step: a different active scene means that the new
    // one hasn't run a frame yet.
    const Scene* before = &app_.activeScene();
    app_.Step(kFrameSeconds);
    // A scene loaded at the end of this frame has not started yet.
    sceneHasRun_ = &app_.activeScene() == before;
    host_.Present();
    // Keys and taps are presses: they come up again after the frame that saw them.
    // A release may queue another for the next frame; both lists keep their room.
    releasing_.swap(releaseAfterFrame_);
    // Releases go into the input queue after the step, so the app sees a press in one frame and
    // its release no sooner than the next. Walking a second list lets a release add to
    // releaseAfterFrame_ without disturbing this loop.
    for (auto& r : releasing_) r();
    releasing_.clear();
}

// Without a check installed nothing can fail. A message from the check is printed like a script
// error, but the status is 1 instead of 2, which tells a game that can't go on from a faulty
// script.
std::optional<int> ScenarioRunner::Failed() {
    if (!failureCheck_) return std::nullopt;
    const auto message = failureCheck_();
    if (!message) return std::nullopt;
    PrintLine(JsonText(json{{"error", *message}}));
    return kFailure;
}

std::optional<int> ScenarioRunner::RunFrames(long count) {
    for (long i = 0; i < count; ++i) {
        StepFrame();
        // Failure is asked before quit, so a frame that brings both ends with status 1. A count of
        // 0 runs no frame and asks neither.
        if (auto failed = Failed()) return failed;
        if (QuitSeen()) return kOk;
    }
    return std::nullopt;
}

std::string ScenarioRunner::SceneName() const { return app_.activeScene().name(); }

bool ScenarioRunner::InMainState() {
    // The value is compared as the raw text that a dump would print for the field, so readyState
    // has to be written in that same form.
    const auto state = app_.DumpField(words_.stateField);
    // Until the run controller exists the play scene itself is the goal.
    return !state || *state == words_.readyState;
}

// The play scene has run a frame (its objects have started, the path is laid) and is in `main`.
bool ScenarioRunner::PlaySceneReady() {
    return SceneName() == words_.playScene && sceneHasRun_ && InMainState();
}

// Runs frames until the play scene is ready, and none at all if it already is. A failure or a quit
// on the way ends the run with its own status.
std::optional<int> ScenarioRunner::Ready() {
    for (long i = 0; i < kReadyTimeoutFrames; ++i) {
        if (PlaySceneReady()) return std::nullopt;
        StepFrame();
        if (auto failed = Failed()) return failed;
        if (QuitSeen()) return kOk;
    }
    // The loop looks before each frame, so a scene that becomes ready in the 600th frame is only
    // seen by this last look.
    if (PlaySceneReady()) return std::nullopt;
    return Error("ready: the play scene did not reach the main state within 10 s");
}

// Carries out one command. Commands that run frames return when these are done; those for keys,
// pad and pointer only fill the input queue. An empty result lets the script go on, even after a
// refusal was printed.
std::optional<int> ScenarioRunner::Dispatch(const std::vector<std::string>& w) {
    const std::string& c = w[0];
    auto wrongArgs = [&] { return Error("bad arguments for '" + c + "'"); };
    if (c == "ready") return w.size() == 1 ? Ready() : wrongArgs();
    if (c == "frames" || c == "wait") {
        if (w.size() != 2) return wrongArgs();
        const auto v = ParseNumber(w[1]);
        if (!v || *v < 0) return Error("'" + c + "' needs a number of " + (c == "frames" ? "frames" : "seconds"));
        if (c == "frames" && std::floor(*v) != *v) return Error("'frames' needs a whole number");
        // Seconds are rounded up to whole frames, so a wait is never cut short by a frame: 0.5
        // gives 30 and 0.01 gives 0.6, hence 1. The tiny subtraction keeps a product that rounding
        // left just above a whole number from costing an extra frame.
        const double n = c == "frames" ? *v : std::ceil(*v * 60.0 - 1e-9);
        // Tested while the number is still a double, because converting one too large for long is
        // undefined. The limit is 216000 frames.
        if (n > kMaxFrames) return Error("'" + c + "' runs at most one hour of game time");
        return RunFrames(static_cast<long>(n));
    }
    if (c == "tap") return w.size() == 2 ? Tap(w[1]) : wrongArgs();
    if (c == "key") {
        if (w.size() != 2) return wrongArgs();
        const auto key = KeyFromName(w[1]);
        if (!key) return Error("unknown key '" + w[1] + "'");
        app_.input().QueueKeyDown(*key);
        // The release waits for the next StepFrame. Were it queued at once, the press and the
        // release would reach the same frame.
        releaseAfterFrame_.push_back([this, k = *key] { app_.input().QueueKeyUp(k); });
        return std::nullopt;
    }
    if (c == "pad") {
        if (w.size() != 2) return wrongArgs();
        // Plugging in and unplugging are lasting changes, so unlike a button they queue no
        // release.
        if (w[1] == "plug" || w[1] == "unplug") {
            if (w[1] == "plug") app_.input().QueuePadConnected();
            else app_.input().QueuePadUnplugged();
            return std::nullopt;
        }
        const auto button = PadButtonFromName(w[1]);
        if (!button) return Error("unknown pad button '" + w[1] + "'");
        app_.input().QueuePadButtonDown(*button);
        releaseAfterFrame_.push_back([this, b = *button] { app_.input().QueuePadButtonUp(b); });
        return std::nullopt;
    }
    if (c == "click") return Click(w);
    // Down, move and up are separate commands and nothing is released by itself, so a script can
    // hold the pointer over several frames and drag.
    if (c == "pointer") {
        if (w.size() != 4) return wrongArgs();
        const auto x = ParseNumber(w[2]), y = ParseNumber(w[3]);
        if (!x || !y) return Error("'pointer' needs two numbers");
        const glm::vec2 p(static_cast<float>(*x), static_cast<float>(*y));
        if (w[1] == "down") app_.input().QueuePointerDown(p);
        else if (w[1] == "move") app_.input().QueuePointerMove(p);
        else if (w[1] == "up") app_.input().QueuePointerUp(p);
        else return Error("'pointer' takes down, move or up");
        return std::nullopt;
    }
    if (c == "focus") {
        if (w.size() != 2 || (w[1] != "lost" && w[1] != "gained")) return wrongArgs();
        app_.SetFocus(w[1] == "gained");
        return std::nullopt;
    }
    if (c == "ads") return Ads(w);
    if (c == "service") {
        if (w.size() != 2 || (w[1] != "online" && w[1] != "offline")) return wrongArgs();
        service_->online = w[1] == "online";
        return std::nullopt;
    }
    if (c == "clock") {
        // The plus sign is required, as the clock can only be moved forwards. The length is tested
        // so that a lone "+" is refused here.
        if (w.size() != 2 || w[1].size() < 2 || w[1][0] != '+') return Error("'clock' needs +SECONDS");
        const auto v = ParseNumber(w[1].substr(1));
        // The text after the plus may carry its own sign: "+-5" parses as -5 and is stopped by
        // this test.
        if (!v || *v < 0) return Error("'clock' needs +SECONDS");
        if (*v > kMaxClockJump) return Error("'clock' moves at most a hundred years");
        app_.AdvanceWallClock(*v);
        return std::nullopt;
    }
    if (c == "dump") {
        if (w.size() != 1) return wrongArgs();
        PrintLine(DumpJson());
        return std::nullopt;
    }
    if (c == "screenshot") {
        if (w.size() != 2) return wrongArgs();
        // A host that can't save a picture doesn't end the run, so the same script can be used
        // with and without one.
        if (!host_.SaveScreenshot(w[1])) PrintLine(R"({"refused":"screenshot"})");
        return std::nullopt;
    }
    if (c == "quit") return w.size() == 1 ? Quit() : wrongArgs();
    return Error("unknown command '" + c + "'");
}

// Changes how the scripted adverts answer from now on, without running a frame. A known word with
// the wrong number of arguments falls through to the error at the end.
std::optional<int> ScenarioRunner::Ads(const std::vector<std::string>& w) {
    ScriptedAdverts& sim = *adverts_;
    if (w.size() < 2) return Error("bad arguments for 'ads'");
    const std::string& what = w[1];
    if (what == "house" && w.size() == 2) {
        sim.house = true;
        return std::nullopt;
    }
    if (what == "ready" || what == "unready") {
        const bool ready = what == "ready";
        // Without a zone the readiness goes to SetReady; with one, only the entry of that zone is
        // written.
        if (w.size() == 2) {
            sim.SetReady(ready);
        } else if (w.size() == 3) {
            sim.zoneReady[w[2] == "default" ? "" : w[2]] = ready;
        } else {
            return Error("bad arguments for 'ads'");
        }
        return std::nullopt;
    }
    if (what == "result" && w.size() == 3) {
        if (w[2] == "finished") sim.result = AdvertResult::finished;
        else if (w[2] == "skipped") sim.result = AdvertResult::skipped;
        else if (w[2] == "failed") sim.result = AdvertResult::failed;
        else return Error("'ads result' takes finished, skipped or failed");
        return std::nullopt;
    }
    if (what == "length" && w.size() == 3) {
        const auto v = ParseNumber(w[2]);
        if (!v || *v < 0) return Error("'ads length' needs seconds");
        sim.length = static_cast<float>(*v);
        return std::nullopt;
    }
    return Error("bad arguments for 'ads'");
}

std::optional<int> ScenarioRunner::Tap(const std::string& action) {
    // The game's action buttons answer the pointer going down on them.
    const auto button = words_.tapButtons.find(action);
    // Only actions listed in the script words can be tapped, so an unknown one is a mistake in the
    // script and ends the run.
    if (button == words_.tapButtons.end()) return Error("bad arguments for 'tap'");
    const std::string& name = button->second;
    std::string problem;
    const auto point = WidgetPressPoint(app_, name, problem);
    if (!point) {
        // There are two ways to get no point: a described problem is a script error, while none
        // means the button can't be pressed now. The latter is printed as refused and the script
        // goes on.
        if (!problem.empty()) return Error(problem);
        PrintLine(JsonText(json{{"refused", name}}));
        return std::nullopt;
    }
    app_.input().QueuePointerDown(*point);
    // The pointer comes up at the point where it went down, even if the button has moved during
    // the frame.
    releaseAfterFrame_.push_back([this, p = *point] { app_.input().QueuePointerUp(p); });
    return std::nullopt;
}

std::optional<int> ScenarioRunner::Click(const std::vector<std::string>& w) {
    if (w.size() != 2) return Error("'click' needs one Class.field");
    std::string problem;
    // A press prints nothing, a refusal prints a line and lets the script go on, and an unknown
    // widget ends the run with status 2.
    switch (ClickWidget(app_, w[1], problem)) {
        case WidgetPress::pressed: break;
        case WidgetPress::refused: PrintLine(JsonText(json{{"refused", w[1]}})); break;
        case WidgetPress::unknown: return Error(problem.empty() ? "unknown widget '" + w[1] + "'" : problem);
    }
    return std::nullopt;
}

std::optional<int> ScenarioRunner::Type(const std::vector<std::string>& w, const std::string& line) {
    if (w.size() < 2) return Error("'type' needs Class.field and a text");
    // The text is everything after the widget name, as written.
    const std::size_t at = line.find(w[1]) + w[1].size();
    std::string text = at < line.size() ? line.substr(at) : "";
    // Only the one separating space is dropped, so further spaces belong to the text: two spaces
    // before Bob type " Bob". With nothing after the widget name the text is empty.
    if (!text.empty() && text.front() == ' ') text.erase(0, 1);
    std::string problem;
    if (!TypeIntoWidget(app_, w[1], text, problem))
        return Error(problem.empty() ? "unknown input field '" + w[1] + "'" : problem);
    return std::nullopt;
}

// Builds one JSON object with the fields in the order of dumpFields. The values are already JSON
// text and are joined as they are, so each branch must yield a complete value. Sounds, triggers,
// urls and shares are emptied as they are written, so a dump shows what came since the last one
// that asked for them.
std::string ScenarioRunner::DumpJson() {
    std::string out = "{";
    bool first = true;
    for (const std::string& name : words_.dumpFields) {
        std::string value;
        if (name == "frame") {
            value = std::to_string(app_.clock().frameCount);
        } else if (name == "scene") {
            value = JsonText(json(SceneName()));
        } else if (name == "adverts") {
            value = adverts_->TakeRequests();
        } else if (name == "service") {
            value = service_->TakeCalls();
        } else if (name == "sounds") {
            json list = json::array();
            // The views are copied into strings for the JSON list; the interned names themselves
            // stay in the record for later sounds.
            for (const Sound& s : record_->sounds)
                list.push_back(
                    json{{"name", std::string(s.name)}, {"volume", s.volume}, {"pitch", s.pitch}, {"played", s.played}});
            record_->sounds.clear();  // keeps its room for the sounds to come
            value = list.dump();
        } else if (auto provided = app_.DumpField(name)) {
            // The app's own fields come before the names below but after those above: it can
            // replace timeScale or log, but not frame, scene or sounds.
            value = *provided;
        } else if (name == "timeScale") {
            value = json(app_.clock().timeScale).dump();
        } else if (name == "log") {
            value = JsonText(json(app_.log().TakeNew()));
        } else if (name == "urls") {
            value = JsonText(json(std::exchange(record_->urls, {})));
        } else if (name == "triggers") {
            json list = json::array();
            for (const std::string_view entry : record_->triggers) list.push_back(std::string(entry));
            record_->triggers.clear();
            value = JsonText(list);
        } else if (name == "shares") {
            json list = json::array();
            // Parsed back from the stored text, so that the dump holds objects rather than strings
            // with JSON inside.
            for (const auto& s : std::exchange(record_->shares, {})) list.push_back(json::parse(s));
            value = JsonText(list);
        } else if (name == "counts") {
            value = json{{"objects", app_.AllObjects().size()}, {"pooled", Pool().CountAllPooled()}}.dump();
        } else if (name == "texts") {
            value = WidgetTextsJson(app_);
        } else if (name == "active") {
            value = ActiveWidgetsJson(app_);
        } else if (name == "rects") {
            value = WidgetRectsJson(app_);
        } else if (name == "focus") {
            value = FocusedWidgetJson(app_);
        } else if (name == "view") {
            value = ViewJson(app_);
        } else {
            // A name nobody knows still gets a value, which keeps the line valid JSON and shows
            // the reader that the field is absent.
            value = "null";
        }
        // The comma goes before every field but the first, giving {"frame":12,"scene":"..."}.
        // Names are written without escaping, so they must not contain quotes or backslashes.
        out += (first ? "\"" : ",\"") + name + "\":" + value;
        first = false;
    }
    return out + "}";
}

}  // namespace tw
