// Reading controllers: errors that name the file and the problem, files from the asset
// folder, and the cache.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/animation/AnimationTestParts.h"
#include "platform/animation/AnimationComponents.h"
#include "platform/animation/ControllerLoader.h"
#include "platform/template/ComponentRegistry.h"
#include "support/Frames.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

// One malformed document paired with text its error must contain. Matching a fragment lets a case
// pin down the place, the problem or both without fixing the whole message.
struct BadCase {
    const char* json;
    const char* expected;  // part of the message after the source name
};

// Places in the messages are written as a path with zero-based indexes, so the second of two
// states named "a" is reported as states[1]. The "stats" document also lacks "states", yet the
// message has to point at the unknown key, since that is what explains the mistake. Numbers in
// messages are printed with six decimals, as in 1.500000.
const BadCase kBadCases[] = {
    {R"({ "states": [ )", "parse error"},
    {R"([1, 2])", "top level: expected an object"},
    {R"({"states": []})", "states: expected a non-empty array of states"},
    {R"({"stats": [{"name": "a"}]})", "top level: unknown key \"stats\""},
    {R"({"states": [{"name": "a", "clip": "fall"}]})", "states[0].clip: no clip named \"fall\""},
    {R"({"states": [{"name": "a", "transitions": [{"to": "b", "trigger": "t"}]}]})",
     "states[0].transitions[0].to: no state named \"b\""},
    {R"({"states": [{"name": "a"}, {"name": "b"}], "anyState": [{"to": "b"}]})",
     "anyState[0]: a transition needs a \"trigger\", a \"when\" or an \"exitTime\""},
    {R"({"states": [{"name": "a", "transitions": [{"to": "a", "exittime": 1}]}]})",
     "states[0].transitions[0]: unknown key \"exittime\""},
    {R"({"states": [{"name": "a", "transitions": [{"to": "a", "exitTime": -1}]}]})", "exit time is negative"},
    {R"({"states": [{"name": "a", "transitions": [{"to": "a", "when": {"hot": 1}}]}]})",
     "states[0].transitions[0].when.hot: expected true or false, got a number"},
    {R"({"states": [{"name": "a"}, {"name": "a"}]})", "states[1]: a second state named \"a\""},
    {R"({"states": [{"clip": {"length": 1}}]})", "states[0]: a state needs a \"name\""},
    {R"({"states": [{"name": "a"}], "default": "b"})", "default: no state named \"b\""},
    {R"({"parameters": {"hot": "yes"}, "states": [{"name": "a"}]})", "parameters.hot: a flag's default is true or false"},
    {R"({"clips": {"c": {"length": 0, "loop": true}}, "states": [{"name": "a"}]})",
     "clips.c: a looping clip needs a length above 0"},
    {R"({"clips": {"c": {"length": 1, "events": [{"time": 1.5, "call": "X"}]}}, "states": [{"name": "a"}]})",
     "clips.c.events[0].time: event time 1.500000 is past the clip length 1.000000"},
    {R"({"clips": {"c": {"length": 1, "events": [{"time": 0.5}]}}, "states": [{"name": "a"}]})",
     "clips.c.events[0]: an event needs the operation to \"call\""},
    {R"({"clips": {"c": {"length": 1, "tracks": [{"property": "position.y", "keys": [[0.5, 1], [0.2, 2]]}]}}, "states": [{"name": "a"}]})",
     "clips.c.tracks[0].keys[1]: keys must be in time order"},
    {R"({"clips": {"c": {"length": 1, "tracks": [{"property": "position", "keys": [[0, [1, 2, 3]], [1, [1, 2]]]}]}}, "states": [{"name": "a"}]})",
     "clips.c.tracks[0].keys[1]: key has 2 values, the first key has 3"},
    {R"({"clips": {"c": {"length": 1, "tracks": [{"property": "scale", "keys": [[0, 2]]}]}}, "states": [{"name": "a"}]})",
     "clips.c.tracks[0].keys: expected [x, y, z] values"},
    {R"({"clips": {"c": {"length": 1, "tracks": [{"property": "position.q", "keys": [[0, 2]]}]}}, "states": [{"name": "a"}]})",
     "clips.c.tracks[0].property: unknown channel \"q\""},
    {R"({"clips": {"c": {"length": 1, "tracks": [{"property": "rotation.w", "keys": [[0, 2]]}]}}, "states": [{"name": "a"}]})",
     "position, rotation and scale have channels x, y, z"},
    {R"({"clips": {"c": {"length": 1, "tracks": [{"property": "active.x", "keys": [[0, true]]}]}}, "states": [{"name": "a"}]})",
     "\"active\" has no channels"},
    {R"({"clips": {"c": {"length": 1, "tracks": [{"property": "Renderer", "keys": [[0, 1]]}]}}, "states": [{"name": "a"}]})",
     "names a component but no field"},
    {R"({"clips": {"c": {"length": 1, "tracks": [{"property": "color", "keys": [[0, "#12"]]}]}}, "states": [{"name": "a"}]})",
     "clips.c.tracks[0].keys[0].value: expected a colour as \"#RRGGBB\" or \"#RRGGBBAA\", got \"#12\""},
    {R"({"clips": {"c": {"length": 1, "tracks": [{"property": "color", "keys": [[2, 1]]}]}}, "states": [{"name": "a"}]})",
     "key time 2.000000 is past the clip length 1.000000"},
    {R"({"clips": {"c": {"length": 1, "tracks": [{"property": "color", "keys": []}]}}, "states": [{"name": "a"}]})",
     "clips.c.tracks[0].keys: expected a non-empty array of keys"},
    {R"({"clips": {"c": {"length": 1, "tracks": [{"property": "color", "keys": [[0, {"r": 1}]]}]}}, "states": [{"name": "a"}]})",
     "expected a number, bool, colour or array of 1 to 4 numbers, got an object"},
};

// GoogleTest finds this overload by argument-dependent lookup when it prints a parameter, so it
// must stay in the same namespace as BadCase. Without it a failure would show the raw bytes of the
// struct.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.expected; }

class ControllerParseErrors : public ::testing::TestWithParam<BadCase> {};

// A failed parse has two results that are checked together: a null return, and a message written
// through the error pointer. The second argument is only a label for messages here, as no file
// named door.json is created.
TEST_P(ControllerParseErrors, NameTheSourceThePlaceAndTheProblem) {
    std::string error;
    EXPECT_EQ(ParseAnimatorController(GetParam().json, "door.json", &error), nullptr);
    // With a start position of 0, rfind can match at the very beginning only. A message that had
    // the source name further in would give npos, not 0.
    EXPECT_EQ(error.rfind("door.json: ", 0), 0u) << error;
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
}

// Test names must be unique and free of punctuation, so the index is used rather than the expected
// text. The first case is c0; inserting a case in the middle of the table renames those after it.
INSTANTIATE_TEST_SUITE_P(Bad, ControllerParseErrors, ::testing::ValuesIn(kBadCases),
                         [](const auto& caseInfo) { return "c" + std::to_string(caseInfo.index); });

// One document uses the optional parts of the format together, with values chosen to differ from
// what a neighbouring setting would give: the clip's "unscaled" opposes the controller's, the
// condition on "hot" opposes its default, and the events are listed out of order.
TEST(ControllerParse, ReadsTheWholeFormat) {
    std::string error;
    const auto c = ParseAnimatorController(R"({
      "_comment": "keys starting with an underscore are free",
      "parameters": {"hot": true},
      "unscaled": true,
      "clips": {"spin": {"length": 2, "loop": true, "unscaled": false,
                         "events": [{"time": 1.5, "call": "B"}, {"time": 0.5, "call": "A"}],
                         "tracks": [{"target": "a/b", "property": "CanvasGroup.alpha", "keys": [[0, 0], [2, 1]]}]}},
      "states": [{"name": "idle", "clip": {"length": 1}},
                 {"name": "spin", "clip": "spin", "speed": 2,
                  "transitions": [{"to": "idle", "trigger": "stop", "when": {"hot": false}, "exitTime": 0.5}]}],
      "anyState": [{"to": "spin", "trigger": "go", "toSelf": true}],
      "default": "spin"
    })", "full", &error);
    // A fatal assertion, because the lines below dereference the result. The parser's message is
    // printed so a failure explains itself.
    ASSERT_NE(c, nullptr) << error;
    EXPECT_EQ(c->source, "full");
    // State names are resolved to positions in the "states" array: "idle" is 0 and "spin" is 1, so
    // the default "spin" becomes 1.
    EXPECT_EQ(c->defaultState, 1u);
    EXPECT_TRUE(c->FlagDefault("hot"));
    // ClipOf takes a state index, not a clip index. State 1 refers to its clip by name, while
    // state 0 carries its clip inline, and both are reached the same way.
    const AnimationClip* spin = c->ClipOf(1);
    ASSERT_NE(spin, nullptr);
    EXPECT_FALSE(spin->unscaled) << "a clip's own setting wins";
    EXPECT_TRUE(c->ClipOf(0)->unscaled) << "the controller's default";
    // The size is asserted first so that indexing below stays in range. The file lists "B" at 1.5
    // before "A" at 0.5, so finding "A" at index 0 shows that the parser sorted them.
    ASSERT_EQ(spin->events.size(), 2u);
    EXPECT_EQ(spin->events[0].operation, "A") << "events are kept in time order";
    // The property "CanvasGroup.alpha" is split at the dot into a component type and a field name,
    // while the target path "a/b" is kept whole.
    const AnimationTrack& track = spin->tracks.at(0);
    EXPECT_EQ(track.componentType, "CanvasGroup");
    EXPECT_EQ(track.fieldName, "alpha");
    EXPECT_EQ(track.target, "a/b");
    const AnimatorTransition& t = c->states[1].transitions.at(0);
    EXPECT_EQ(t.to, 0u);
    EXPECT_EQ(t.trigger, "stop");
    ASSERT_EQ(t.conditions.size(), 1u);
    EXPECT_FALSE(t.conditions[0].value);
    // An exact float comparison works here because 0.5 has an exact binary representation.
    EXPECT_EQ(t.exitTime, 0.5f);
    EXPECT_TRUE(c->anyState.at(0).toSelf);
}

// --- files --------------------------------------------------------------------------------

class ControllerFileTest : public ::testing::Test {
protected:
    // Static because it runs in the initializer of app_, before the fixture is fully built. The
    // data folder lies below the asset folder, so removing dir_ clears both.
    static AppConfig Config(const fs::path& dir) {
        AppConfig config;
        config.assetDir = dir.string();
        config.dataDir = (dir / "data").string();
        return config;
    }
    // The controller cache outlives a single test, so it is emptied before and after. Otherwise an
    // earlier test's parses could change the results and the log counts here.
    void SetUp() override { ClearAnimatorControllerCache(); }
    // The error_code overload keeps a failed removal from throwing out of the teardown. app_ still
    // exists at this point, as members are destroyed after TearDown returns.
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
        ClearAnimatorControllerCache();
    }
    // Creates missing parent folders and replaces any earlier content, so a test can call it again
    // to change a file. The stream is a temporary that closes at the end of the statement, so the
    // text is on disk before the next load.
    void Write(const std::string& rel, const std::string& text) {
        fs::create_directories((dir_ / rel).parent_path());
        std::ofstream(dir_ / rel, std::ios::binary | std::ios::trunc) << text;
    }
    // Counts log lines, not occurrences: a line that holds the text twice adds 1.
    std::size_t LinesMentioning(const std::string& what) const {
        std::size_t n = 0;
        for (const std::string& line : app_.log().Lines()) n += line.find(what) != std::string::npos;
        return n;
    }

    // Must be declared before app_, whose initializer reads it, since members are initialized in
    // declaration order. The test name keeps tests in separate folders. For a parameterized test
    // that name contains a slash, as in ".../f0", so the folder is nested one level deeper.
    const fs::path dir_ = fs::temp_directory_path() /
                          ("tw-anim-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Mutable so that the const LinesMentioning can reach the log.
    mutable App app_{Config(dir_)};
};

// Names no default state; the tests below rely on the first one, "shut", being the starting state.
constexpr const char* kDoor = R"({"states": [{"name": "shut"}, {"name": "open"}]})";

TEST_F(ControllerFileTest, AnimatorReadsItsControllerFieldOnceForAllUsers) {
    Write("animation/door.json", kDoor);
    GameObject* a = app_.CreateObject("a");
    GameObject* b = app_.CreateObject("b");
    auto* first = a->AddComponent<Animator>();
    auto* second = b->AddComponent<Animator>();
    first->controller = "animation/door.json";
    second->controller = "animation/door.json";
    // No frame has been stepped yet, so asking for the state name is enough to have the controller
    // loaded from the field.
    EXPECT_EQ(first->CurrentStateName(), "shut");
    EXPECT_EQ(first->Controller(), second->Controller()) << "one parse, shared";
    EXPECT_EQ(LoadAnimatorController("animation/door.json").get(), first->Controller());
}

TEST_F(ControllerFileTest, TemplatesSetTheControllerThroughTheFieldTable) {
    Write("animation/door.json", kDoor);
    // Stands in for a template reader: it receives fields by name and writes through the
    // references, so the values land directly in the component.
    struct SetString final : FieldVisitor {
        using FieldVisitor::Field;
        void Field(std::string_view name, std::string& value) override {
            if (name == "controller") value = "animation/door.json";
        }
        void Field(std::string_view name, float& value) override {
            if (name == "speed") value = 0.25f;
        }
    } setter;
    GameObject* door = app_.CreateObject("door");
    auto* animator = door->AddComponent<Animator>();
    animator->VisitFields(setter);
    EXPECT_EQ(animator->speed, 0.25f);
    EXPECT_TRUE(animator->IsInState("shut"));
}

TEST_F(ControllerFileTest, TextAssetsCanNameTheAnimatorType) {
    Write("animation/door.json", kDoor);
    // The type has to be registered before CreateComponent can find it by its text name.
    RegisterAnimationComponentTypes();
    std::unique_ptr<Component> made = CreateComponent("Animator");
    // Checks the created type while the unique_ptr still owns the component. Ownership then moves
    // into the object, and the pointer is taken afresh from AddComponent's return value.
    auto* animator = dynamic_cast<Animator*>(made.get());
    ASSERT_NE(animator, nullptr);
    GameObject* door = app_.CreateObject("door");
    animator = static_cast<Animator*>(door->AddComponent(std::move(made)));
    animator->controller = "animation/door.json";
    EXPECT_EQ(animator->CurrentStateName(), "shut");
}

TEST_F(ControllerFileTest, AChangedFileIsReadAgain) {
    Write("animation/door.json", kDoor);
    // Holding this result across the rewrite is the point: the reload must produce a new
    // controller instead of altering the one already handed out.
    const auto before = LoadAnimatorController("animation/door.json");
    Write("animation/door.json", R"({"states": [{"name": "ajar"}]})");
    const auto after = LoadAnimatorController("animation/door.json");
    EXPECT_EQ(after->states.at(0).name, "ajar");
    EXPECT_EQ(before->states.at(0).name, "shut") << "animators holding the old one keep it";
}

TEST_F(ControllerFileTest, PreloadedControllersAreSharedAndStillFollowTheirFiles) {
    Write("animation/door.json", kDoor);
    Write("animation/ui/lamp.json", R"({"states": [{"name": "off"}]})");
    Write("animation/notes.txt", "not a controller");
    // Two files count: the search descends into animation/ui, and notes.txt is passed over.
    EXPECT_EQ(PreloadAnimatorControllers("animation"), 2u);
    const auto preloaded = LoadAnimatorController("animation/ui/lamp.json");
    EXPECT_EQ(preloaded->states.at(0).name, "off");
    auto* animator = app_.CreateObject("door")->AddComponent<Animator>();
    animator->controller = "animation/door.json";
    EXPECT_EQ(animator->Controller(), LoadAnimatorController("animation/door.json").get()) << "the preloaded parse";
    EXPECT_EQ(LoadAnimatorController("animation/./door.json").get(), animator->Controller()) << "one file, one parse";

    Write("animation/ui/lamp.json", R"({"states": [{"name": "lit"}, {"name": "off"}]})");
    EXPECT_EQ(LoadAnimatorController("animation/ui/lamp.json")->states.at(0).name, "lit");
    fs::remove(dir_ / "animation/door.json");
    // A failed load gives an empty controller, not a null pointer, so callers can dereference the
    // result.
    EXPECT_TRUE(LoadAnimatorController("animation/door.json")->empty()) << "a removed file is gone";
    EXPECT_EQ(LinesMentioning("animation/door.json: file not found"), 1u);
}

TEST_F(ControllerFileTest, APreloadedBadFileLogsOnceAndNotAgainAtUse) {
    Write("animation/wrong.json", R"({"states": [{"name": "a", "clip": "nope"}]})");
    // The count covers files read, including those that fail to parse, hence 1 for a single bad
    // file.
    EXPECT_EQ(PreloadAnimatorControllers("animation"), 1u);
    EXPECT_TRUE(LoadAnimatorController("animation/wrong.json")->empty());
    EXPECT_EQ(LinesMentioning("animation/wrong.json"), 1u);
    EXPECT_EQ(PreloadAnimatorControllers("nothing/here"), 0u) << "a missing folder reads nothing";
}

// One name in two asset folders is two files: an app with a folder of its own never gets
// another folder's controller from the cache, however often each asked for it.
TEST(ControllerCacheTest, TheSameNameInAnotherAssetFolderIsAnotherFile) {
    // This test has no fixture, so it clears the cache itself at both ends.
    ClearAnimatorControllerCache();
    const fs::path root =
        fs::temp_directory_path() / ("tw-anim-folders-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    for (const std::string folder : {"a", "b"}) {
        fs::create_directories(root / folder / "animation");
        // The state is named after its folder, which lets the loaded controller reveal which file
        // it came from.
        std::ofstream(root / folder / "animation/door.json") << R"({"states": [{"name": ")" + folder + R"("}]})";
    }
    // Each folder is visited twice, so the second round runs when the cache may already hold both
    // files. The app is local to the loop body and is destroyed before the next one starts; the
    // loader takes no app argument and has to follow the current one's asset folder.
    for (const std::string folder : {"a", "b", "a", "b"}) {
        AppConfig config;
        config.assetDir = (root / folder).string();
        config.dataDir = (root / folder / "data").string();
        App app(config);
        EXPECT_EQ(PreloadAnimatorControllers("animation"), 1u);
        EXPECT_EQ(LoadAnimatorController("animation/door.json")->states.at(0).name, folder);
    }
    std::error_code ec;
    fs::remove_all(root, ec);
    ClearAnimatorControllerCache();
}

struct BadFile {
    const char* name;
    std::optional<std::string> text;  // none: no file at all
    const char* problem;
};

void PrintTo(const BadFile& f, std::ostream* os) { *os << f.name; }

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second Test base
// beside the one from ControllerFileTest.
class ControllerBadFiles : public ControllerFileTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(ControllerBadFiles, LogOneLineNamingTheFileAndPlayNothing) {
    const BadFile& bad = GetParam();
    const std::string rel = std::string("animation/") + bad.name;
    // No text and empty text are different cases: nullopt leaves the file absent and gives "file
    // not found", while an empty string creates a file of zero bytes and gives "parse error".
    if (bad.text) Write(rel, *bad.text);
    std::vector<Animator*> animators;
    // Three users of one bad file over several frames would yield many log lines if the failure
    // were not remembered.
    for (int i = 0; i < 3; ++i) {
        auto* animator = app_.CreateObject("user" + std::to_string(i))->AddComponent<Animator>();
        animator->controller = rel;
        animators.push_back(animator);
    }
    test::StepFrames(app_, 3);
    for (Animator* animator : animators) {
        EXPECT_EQ(animator->CurrentStateName(), "");
        // Setting a trigger on an animator with no states must be harmless, and the extra frame
        // afterwards must not log again.
        animator->SetTrigger("anything");
    }
    test::StepFrames(app_, 1);
    EXPECT_EQ(LinesMentioning(rel), 1u) << "logged once for the file, not per user";
    // The fallback to an empty string avoids calling back() on an empty log when the failure text
    // is built.
    EXPECT_EQ(LinesMentioning(bad.problem), 1u) << (app_.log().Count() ? app_.log().Lines().back() : "");
}

INSTANTIATE_TEST_SUITE_P(
    Files, ControllerBadFiles,
    ::testing::Values(BadFile{"missing.json", std::nullopt, "file not found"},
                      BadFile{"truncated.json", std::string(R"({"states": [{"name": )"), "parse error"},
                      BadFile{"empty.json", std::string(), "parse error"},
                      BadFile{"wrong.json", std::string(R"({"states": [{"name": "a", "clip": "nope"}]})"),
                              "states[0].clip: no clip named \"nope\""}),
    [](const auto& caseInfo) { return "f" + std::to_string(caseInfo.index); });

TEST_F(ControllerFileTest, OnlyFilesInsideTheAssetFolderAreRead) {
    Write("secret.json", kDoor);
    // The first ".." returns to the asset folder and the second steps above it. The refusal has
    // its own log message, distinct from "file not found", and still yields an empty controller
    // that can be dereferenced.
    const auto c = LoadAnimatorController("animation/../../secret.json");
    EXPECT_TRUE(c->empty());
    EXPECT_EQ(LinesMentioning("only files inside the asset folder"), 1u);
}

}  // namespace
}  // namespace tw
