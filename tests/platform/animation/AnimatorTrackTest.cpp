// Keyframed tracks: transform, active flag and component fields reached by name.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationTestParts.h"
#include "platform/animation/ControllerLoader.h"
#include "platform/scene/Math.h"
#include "support/Frames.h"

namespace tw {
namespace {

using animtest::CanvasGroup;
using animtest::MeshRenderer;

// rig
//   body        MeshRenderer
//     head      CanvasGroup
struct Puppet {
    // Plain pointers that own nothing. Once a test destroys the rig or the head, the matching
    // pointers here must not be followed, which is why tests that replace the head keep the new
    // object in a local.
    GameObject* rig = nullptr;
    GameObject* body = nullptr;
    GameObject* head = nullptr;
    Animator* animator = nullptr;
    MeshRenderer* renderer = nullptr;
    CanvasGroup* group = nullptr;
};

// Builds the three nested objects and their components inside one construction bracket, so the
// hierarchy is complete before EndConstruction. An empty controllerJson leaves the animator
// without a controller; a null parent creates the rig without one.
Puppet MakePuppet(App& app, const std::string& controllerJson, GameObject* parent = nullptr) {
    Puppet p;
    app.BeginConstruction();
    p.rig = parent ? app.CreateObject("rig", parent) : app.CreateObject("rig");
    p.body = app.CreateObject("body", p.rig);
    p.head = app.CreateObject("head", p.body);
    p.renderer = p.body->AddComponent<MeshRenderer>();
    p.group = p.head->AddComponent<CanvasGroup>();
    p.animator = p.rig->AddComponent<Animator>();
    if (!controllerJson.empty()) p.animator->SetControllerText(controllerJson, "puppet");
    app.EndConstruction();
    return p;
}

// The text is pasted between the brackets of the tracks array, so a caller may pass several track
// objects separated by commas. The result has one state, "s", whose clip is 2 seconds long; key
// times and expected values throughout the tests are worked out against that length.
std::string OneTrackController(const std::string& track, bool loop = false) {
    return std::string(R"({"states": [{"name": "s", "clip": {"length": 2, "loop": )") + (loop ? "true" : "false") +
           R"(, "tracks": [)" + track + "]}}]}";
}

bool Near(const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b) < 1e-4f; }
// Adds up the differences of all four channels, so a wrong alpha fails the comparison just as a
// wrong red does.
bool Near(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) + std::abs(a.a - b.a) < 1e-4f;
}

// Fields of the kinds a track reaches only through the table: an enumeration (its accessors),
// a rotation, and a value the table makes up from another field and takes back.
class Dial : public ComponentT<Dial> {
public:
    enum class Mode { off, slow, fast };
    Mode mode = Mode::off;
    // glm takes w first here, so this is the identity rotation.
    glm::quat tilt{1, 0, 0, 0};
    float level = 0.0f;
    // One visit serves both reading and writing: the visitor gets each field by reference and may
    // change it. The names in kModes stand in the same order as the enumerators and must be kept
    // that way when a mode is added.
    void VisitFields(FieldVisitor& v) override {
        static const std::vector<std::string_view> kModes{"off", "slow", "fast"};
        v.Enum("mode", mode, kModes);
        v.Field("tilt", tilt);
        // The visitor sees only this local. A level of 0.4 is shown as 40, and if a track writes
        // 80 the division below stores 0.8; without that step back the written value would be lost
        // when the function returns.
        float percent = level * 100.0f;
        v.Field("percent", percent);
        level = percent / 100.0f;
    }
};

// Run as a case's setup, this comes after the controller is set but before the first Advance, so
// the dial is there when the track first looks for it.
void AddDial(Puppet& p) { p.body->AddComponent<Dial>(); }
// Follows the component pointer without a test, so it is only for cases whose setup is AddDial.
const Dial& DialOf(const Puppet& p) { return *p.body->GetComponent<Dial>(); }

struct TrackCase {
    const char* name;
    const char* track;
    float at;  // seconds into the clip
    // Runs on the finished puppet before the first Advance. The resting-clip test may run it a
    // second time, so apart from AddDial, which that test leaves out, a setup must be repeatable.
    std::function<void(Puppet&)> before;
    // Looks at the result after the track has written. Cases that animate one channel also compare
    // the channels the track must leave alone.
    std::function<bool(const Puppet&)> check;
};

void Nothing(Puppet&) {}

// Expected values come from the fraction of the way between two keys. Rotation from 0 to 360 at
// 1.5 of 2 seconds is 0.75 of the way, so 270 degrees; blending the end orientations instead would
// not move, as they are the same. Layer from 0 to 4 at 1.2 seconds gives 2.4 and rounds to 2; mode
// from 0 to 2 gives 1.2 and rounds to slow. Percent from 0 to 80 at 1 second gives 40, stored as
// level 0.4. Stepped values change exactly at the key's time, hence the pair at 0.9 and 1.0.
const TrackCase kTrackCases[] = {
    {"position blends between keys", R"({"target": "body", "property": "position", "keys": [[0, [0, 0, 0]], [2, [2, 4, -2]]]})",
     1.0f, Nothing, [](const Puppet& p) { return Near(p.body->transform.localPosition, {1, 2, -1}); }},
    {"one position channel leaves the others", R"({"target": "body", "property": "position.y", "keys": [[0, 0], [1, -6]]})",
     0.5f, [](Puppet& p) { p.body->transform.localPosition = {5, 9, 7}; },
     [](const Puppet& p) { return Near(p.body->transform.localPosition, {5, -3, 7}); }},
    {"rotation blends euler degrees", R"({"target": "body", "property": "rotation", "keys": [[0, [0, 0, 0]], [2, [0, 180, 0]]]})",
     1.0f, Nothing, [](const Puppet& p) { return AngleBetween(p.body->transform.localRotation, Euler(0, 90, 0)) < 0.01f; }},
    {"rotation past half a turn goes the long way", R"({"target": "", "property": "rotation.y", "keys": [[0, 0], [2, 360]]})",
     1.5f, Nothing, [](const Puppet& p) { return AngleBetween(p.rig->transform.localRotation, Euler(0, 270, 0)) < 0.01f; }},
    {"scale", R"({"property": "scale", "keys": [[0, [1, 1, 1]], [2, [3, 5, 1]]]})", 0.5f, Nothing,
     [](const Puppet& p) { return Near(p.rig->transform.localScale, {1.5f, 2.0f, 1.0f}); }},
    {"colour field by component and name", R"({"target": "body", "property": "MeshRenderer.color", "keys": [[0, "#000000FF"], [2, "#FFFFFF00"]]})",
     1.0f, Nothing, [](const Puppet& p) { return Near(p.renderer->color, {0.5f, 0.5f, 0.5f, 0.5f}); }},
    {"one colour channel", R"({"target": "body", "property": "MeshRenderer.color.a", "keys": [[0, 1], [2, 0]]})",
     0.5f, [](Puppet& p) { p.renderer->color = {1, 0, 0, 1}; },
     [](const Puppet& p) { return Near(p.renderer->color, {1, 0, 0, 0.75f}); }},
    {"bare colour field, rgb keys keep the alpha", R"({"target": "body", "property": "color", "keys": [[0, [0, 0, 0]], [2, [1, 1, 0]]]})",
     1.0f, [](Puppet& p) { p.renderer->color = {1, 1, 1, 0.25f}; },
     [](const Puppet& p) { return Near(p.renderer->color, {0.5f, 0.5f, 0.0f, 0.25f}); }},
    {"float field down a path", R"({"target": "body/head", "property": "CanvasGroup.alpha", "keys": [[0, 0], [2, 1]]})",
     1.0f, Nothing, [](const Puppet& p) { return std::abs(p.group->alpha - 0.5f) < 1e-5f; }},
    {"integer field rounds", R"({"target": "body/head", "property": "CanvasGroup.layer", "keys": [[0, 0], [2, 4]]})",
     1.2f, Nothing, [](const Puppet& p) { return p.group->layer == 2; }},
    {"vector field", R"({"target": "body/head", "property": "CanvasGroup.offset", "keys": [{"time": 0, "value": [0, 0]}, {"time": 2, "value": [4, 2]}]})",
     1.0f, Nothing, [](const Puppet& p) { return glm::length(p.group->offset - glm::vec2(2, 1)) < 1e-5f; }},
    {"bool field steps, not yet", R"({"target": "body", "property": "MeshRenderer.castShadows", "keys": [[0, true], [1, false]]})",
     0.9f, Nothing, [](const Puppet& p) { return p.renderer->castShadows; }},
    {"bool field steps, now", R"({"target": "body", "property": "MeshRenderer.castShadows", "keys": [[0, true], [1, false]]})",
     1.0f, Nothing, [](const Puppet& p) { return !p.renderer->castShadows; }},
    {"active steps off", R"({"target": "body/head", "property": "active", "keys": [[0, true], [1, false], [1.5, true]]})",
     1.2f, Nothing, [](const Puppet& p) { return !p.head->activeSelf(); }},
    {"active steps back on", R"({"target": "body/head", "property": "active", "keys": [[0, true], [1, false], [1.5, true]]})",
     1.6f, Nothing, [](const Puppet& p) { return p.head->activeSelf(); }},
    {"numbers can be stepped", R"({"target": "body", "property": "position.x", "step": true, "keys": [[0, 0], [1, 10]]})",
     0.9f, Nothing, [](const Puppet& p) { return p.body->transform.localPosition.x == 0.0f; }},
    {"held before the first key", R"({"target": "body", "property": "position.z", "keys": [[0.5, 3], [1, 6]]})",
     0.2f, Nothing, [](const Puppet& p) { return p.body->transform.localPosition.z == 3.0f; }},
    {"held after the last key", R"({"target": "body", "property": "position.z", "keys": [[0.5, 3], [1, 6]]})",
     1.9f, Nothing, [](const Puppet& p) { return p.body->transform.localPosition.z == 6.0f; }},
    {"enumeration field rounds to a member", R"({"target": "body", "property": "Dial.mode", "keys": [[0, 0], [2, 2]]})",
     1.2f, AddDial, [](const Puppet& p) { return DialOf(p).mode == Dial::Mode::slow; }},
    {"quaternion field takes euler degrees", R"({"target": "body", "property": "Dial.tilt", "keys": [[0, [0, 0, 0]], [2, [0, 0, 90]]]})",
     1.0f, AddDial, [](const Puppet& p) { return AngleBetween(DialOf(p).tilt, Euler(0, 0, 45)) < 0.01f; }},
    {"a value the table makes up goes back through it", R"({"target": "body", "property": "Dial.percent", "keys": [[0, 0], [2, 80]]})",
     1.0f, AddDial, [](const Puppet& p) { return std::abs(DialOf(p).level - 0.4f) < 1e-5f; }},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TrackCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const TrackCase& c, std::ostream* os) { *os << c.name; }

class AnimatorTrackCases : public ::testing::TestWithParam<TrackCase> {
protected:
    // GoogleTest constructs a new fixture for each test, so each case starts with its own App and
    // an unshared log count.
    App app;
};

TEST_P(AnimatorTrackCases, WritesTheSampledValue) {
    const TrackCase& c = GetParam();
    Puppet p = MakePuppet(app, OneTrackController(c.track));
    c.before(p);
    // Counted after the setup, so messages from building the puppet do not matter. The track first
    // has to find its target in the Advance below, and a report from there fails the case even if
    // the value came out right.
    const std::size_t logBefore = app.log().Count();
    p.animator->Advance(c.at, c.at);
    EXPECT_TRUE(c.check(p)) << c.name;
    // The streamed text is evaluated only when the comparison fails, so the last log line is not
    // asked for while the log may still be empty.
    EXPECT_EQ(app.log().Count(), logBefore) << c.name << ": " << app.log().Lines().back();
}

// Test names may hold only letters, digits and underscores, while the case names have spaces and
// commas, so the index is used: t0, t1 and so on. The instantiation covers the whole suite,
// including the TEST_P that follows it.
INSTANTIATE_TEST_SUITE_P(Tracks, AnimatorTrackCases, ::testing::ValuesIn(kTrackCases),
                         [](const auto& caseInfo) { return "t" + std::to_string(caseInfo.index); });

// A clip at rest writes the same values frame after frame; what other code changed in
// between is put back all the same.
TEST_P(AnimatorTrackCases, PutsBackWhatOtherCodeChangedWhileTheClipRests) {
    const TrackCase& c = GetParam();
    Puppet p = MakePuppet(app, OneTrackController(c.track));
    c.before(p);
    p.animator->Advance(c.at, c.at);
    p.animator->Advance(0.0f, 0.0f);  // the same time again: nothing to change
    // Overwrites everything that some case animates, whichever case is running, so that a case
    // passes only if the last Advance writes again. The values chosen are mostly the neutral ones.
    for (Transform* tf : {&p.rig->transform, &p.body->transform, &p.head->transform}) {
        tf->localPosition = glm::vec3(0.0f);
        tf->localRotation = glm::quat(1, 0, 0, 0);
        tf->localScale = glm::vec3(1.0f);
    }
    // For the two "active" cases this undoes what the track wrote. For the others it leaves the
    // head switched off, so the CanvasGroup cases also show that a track writes into a target that
    // is inactive.
    p.head->SetActive(!p.head->activeSelf());
    p.renderer->color = Color::White();
    p.renderer->castShadows = !p.renderer->castShadows;
    p.group->alpha = 1.0f;
    p.group->layer = 0;
    p.group->offset = glm::vec2(0.0f);
    // Only the cases set up by AddDial have this component; for the rest the lookup gives null and
    // the block is skipped.
    if (Dial* dial = p.body->GetComponent<Dial>()) {
        dial->mode = Dial::Mode::off;
        dial->tilt = glm::quat(1, 0, 0, 0);
        dial->level = 0.0f;
    }
    // The overwriting above also wiped the channels a setup had prepared. For "one colour channel"
    // the check wants red 1, green 0 and blue 0 next to the animated alpha 0.75, so the setup
    // colour must be in place before the track writes. A dial setup is skipped, since repeating it
    // would add a second component.
    if (!p.body->GetComponent<Dial>()) c.before(p);  // what the case set up (adding a dial is done)
    // The clip time does not move, so the sampled value equals the last one written. A track that
    // skipped the write on those grounds alone would leave the overwritten values standing.
    p.animator->Advance(0.0f, 0.0f);
    EXPECT_TRUE(c.check(p)) << c.name;
}

class AnimatorTrackTest : public ::testing::Test {
protected:
    App app;
};

// A player who asked for reduced motion sees the reduced keys, held from one to the next;
// a track without them plays as it is.
TEST_F(AnimatorTrackTest, ReducedMotionHoldsTheReducedKeysAndLeavesOtherTracksAlone) {
    // At 1 second the normal keys are halfway from 900 to 0, giving 450. The reduced keys hold 900
    // until 1.5 seconds and then jump to 0; if they were blended, 1 second would give 300, so the
    // expected 900 tells the two apart.
    const char* track = R"({"target": "body", "property": "position.x", "keys": [[0, 900], [2, 0]],
                            "reduced": [[0, 900], [1.5, 0]]})";
    struct Case {
        bool reduced;
        float at;
        float x;
    };
    for (const Case c : {Case{false, 1.0f, 450.0f}, Case{true, 1.0f, 900.0f}, Case{true, 1.6f, 0.0f}}) {
        Animation().reducedMotion = c.reduced;
        Puppet p = MakePuppet(app, OneTrackController(track));
        p.animator->Advance(c.at, c.at);
        EXPECT_NEAR(p.body->transform.localPosition.x, c.x, 1e-3) << c.reduced << " at " << c.at;
    }
    Animation().reducedMotion = true;
    // No reduced keys here, so even with the setting on the track blends: halfway from 0 to 4 is
    // 2.
    Puppet plain = MakePuppet(app, OneTrackController(R"({"target": "body", "property": "position.x", "keys": [[0, 0], [2, 4]]})"));
    plain.animator->Advance(1.0f, 1.0f);
    EXPECT_NEAR(plain.body->transform.localPosition.x, 2.0f, 1e-3);
}

TEST_F(AnimatorTrackTest, ReducedKeysMustTakeValuesLikeTheKeys) {
    std::string error;
    // Scale keys hold three numbers but the reduced key holds one. The whole controller is refused
    // with a null result, and the message has to name the reduced list so that the author of the
    // data knows which keys to look at.
    EXPECT_EQ(ParseAnimatorController(OneTrackController(R"({"target": "body", "property": "scale",
                  "keys": [[0, [1, 1, 1]]], "reduced": [[0, 1]]})"), "bad", &error), nullptr);
    EXPECT_NE(error.find("reduced"), std::string::npos) << error;
}

TEST_F(AnimatorTrackTest, LoopingTrackWrapsAndFramesAdvanceIt) {
    Puppet p = MakePuppet(app, OneTrackController(
                                   R"({"target": "body", "property": "position.x", "keys": [[0, 0], [1, 10], [2, 0]]})", true));
    // The step helper runs 60 frames to the second. The three calls end at 0.5, 2.5 and 3.0
    // seconds; with a 2 second loop the last two sample at 0.5 and 1.0, giving 5 and 10.
    test::StepFrames(app, 30);  // 0.5 s
    EXPECT_NEAR(p.body->transform.localPosition.x, 5.0f, 1e-3);
    test::StepFrames(app, 120);  // 2.5 s: half a second into the second loop
    EXPECT_NEAR(p.body->transform.localPosition.x, 5.0f, 1e-3);
    test::StepFrames(app, 30);  // 3 s
    EXPECT_NEAR(p.body->transform.localPosition.x, 10.0f, 1e-3);
}

TEST_F(AnimatorTrackTest, MissingTargetsAndFieldsAreReportedOnceAndTheRestStillPlays) {
    // Three tracks that cannot be bound stand ahead of a good one: a child that is not there, a
    // component the body lacks, and a MeshRenderer field that is reported too. Putting the good
    // track last shows that a failed one does not stop those after it.
    Puppet p = MakePuppet(app, OneTrackController(
                                   R"({"target": "body/hand", "property": "position", "keys": [[0, [1, 1, 1]]]},
                                      {"target": "body", "property": "Light.intensity", "keys": [[0, 1]]},
                                      {"target": "body", "property": "MeshRenderer.material", "keys": [[0, 1]]},
                                      {"target": "body", "property": "position.y", "keys": [[0, 0], [2, 2]]})"));
    const std::size_t before = app.log().Count();
    // Five steps reach 1 second, so y is 1. Reporting on every frame would leave fifteen new lines
    // instead of three.
    for (int i = 0; i < 5; ++i) p.animator->Advance(0.2f, 0.2f);
    EXPECT_NEAR(p.body->transform.localPosition.y, 1.0f, 1e-4);
    const auto lines = app.log().Lines();
    // An assertion that ends the test, because the lines below index up to before + 2. They also
    // rely on the reports coming in the order of the tracks.
    ASSERT_EQ(lines.size(), before + 3);
    EXPECT_NE(lines[before].find("body/hand"), std::string::npos) << lines[before];
    EXPECT_NE(lines[before + 1].find("Light.intensity"), std::string::npos) << lines[before + 1];
    EXPECT_NE(lines[before + 2].find("MeshRenderer.material"), std::string::npos) << lines[before + 2];
}

// A track bound to a child and its component follows a replacement that takes its place,
// and writes nothing into the one that went.
TEST_F(AnimatorTrackTest, TracksFindTheTargetAgainWhenItIsReplaced) {
    Puppet p = MakePuppet(app, OneTrackController(
                                   R"({"target": "body/head", "property": "CanvasGroup.alpha", "keys": [[0, 0], [2, 1]]},
                                      {"target": "body/head", "property": "position.x", "keys": [[0, 0], [2, 4]]})"));
    p.animator->Advance(0.5f, 0.5f);
    EXPECT_NEAR(p.group->alpha, 0.25f, 1e-5);
    // A Ref turns false when its object is destroyed, whereas the raw pointers in p would simply
    // dangle. It proves that the old component is really gone before the replacement is made.
    Ref<CanvasGroup> old = p.group;
    DestroyImmediate(p.head);
    EXPECT_FALSE(old);
    app.BeginConstruction();
    // The path is matched by name, so the newcomer must be called "head" and sit under the body to
    // be found.
    GameObject* head = app.CreateObject("head", p.body);
    auto* group = head->AddComponent<CanvasGroup>();
    app.EndConstruction();
    // The clock carries on at 1 second instead of starting over: alpha is halfway to 1 and x
    // halfway to 4.
    p.animator->Advance(0.5f, 0.5f);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-5);
    EXPECT_NEAR(head->transform.localPosition.x, 2.0f, 1e-5);
}

// The same, with the clip at rest: nothing of the target that went is looked at again.
TEST_F(AnimatorTrackTest, ARestingTrackWritesIntoTheReplacementOfItsTarget) {
    // One key per track means the value is the same at every time. The replacement starts with
    // alpha 1 and scale 1, so 0.5 and 2 can only come from a fresh write.
    Puppet p = MakePuppet(app, OneTrackController(
                                   R"({"target": "body/head", "property": "CanvasGroup.alpha", "keys": [[0, 0.5]]},
                                      {"target": "body/head", "property": "scale", "keys": [[0, [2, 2, 2]]]})"));
    p.animator->Advance(3.0f, 3.0f);
    p.animator->Advance(0.0f, 0.0f);
    DestroyImmediate(p.head);
    app.BeginConstruction();
    GameObject* head = app.CreateObject("head", p.body);
    auto* group = head->AddComponent<CanvasGroup>();
    app.EndConstruction();
    // A step of zero length still has to notice that the target is gone, find the new head and
    // write to it, although neither the time nor the value has changed.
    p.animator->Advance(0.0f, 0.0f);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-6);
    EXPECT_TRUE(Near(head->transform.localScale, {2, 2, 2}));
}

// One axis of a rotation played frame by frame turns about that axis only, also past a
// quarter turn (where angles read back off the rotation come out as another set), and over
// the angles another part of the game set, from the frame it set them.
TEST_F(AnimatorTrackTest, OneRotationAxisTurnsOnlyThatAxisFrameByFrame) {
    struct Case {
        const char* name;
        const char* property;
        int axis;
        int setAt;  // the frame at which other code sets `set`; -1: never
        glm::vec3 set;
    };
    const Case cases[] = {
        {"pitch", "rotation.x", 0, -1, {}},
        {"yaw", "rotation.y", 1, -1, {}},
        {"roll", "rotation.z", 2, -1, {}},
        {"pitch over a roll set before", "rotation.x", 0, 0, {0, 0, 40}},
        {"pitch over a yaw set halfway", "rotation.x", 0, 30, {0, 25, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // From 0 to 300 degrees in 2 seconds is 7.5 degrees for each 0.05 second frame. The turn
        // passes 90 degrees at the thirteenth frame (97.5) and 180 at the twenty-fifth (187.5), so
        // it covers the range where angles read back from the rotation no longer match those put
        // in.
        Puppet p = MakePuppet(app, OneTrackController(std::string(R"({"target": "body", "property": ")") + c.property +
                                                      R"(", "keys": [[0, 0], [2, 300]]})"));
        glm::vec3 others(0.0f);
        for (int frame = 0; frame < 40; ++frame) {
            // Replaces the whole rotation just before the track writes. From this frame on the
            // track must keep the two other angles of the set value and supply only its own: at
            // frame 30 the yaw case expects a pitch of 232.5 with a yaw of 25.
            if (frame == c.setAt) {
                p.body->transform.localRotation = Euler(c.set);
                others = c.set;
            }
            p.animator->Advance(0.05f, 0.05f);
            glm::vec3 want = others;
            // Frame 0 has already advanced once, hence frame + 1: the first expected angle is 7.5,
            // the last 300.
            want[c.axis] = 300.0f * 0.05f * static_cast<float>(frame + 1) / 2.0f;
            // Compares orientations by the angle between them, not axis by axis, because different
            // sets of Euler angles can describe the same rotation.
            ASSERT_LT(AngleBetween(p.body->transform.localRotation, Euler(want)), 0.2f) << "frame " << frame;
        }
        DestroyImmediate(p.rig);
    }
}

// An object found by name stays bound while it lives, whatever happens around it; a
// binding that looked for it again would write into the newcomer or find nothing.
TEST_F(AnimatorTrackTest, ABoundTargetStaysBoundWhileItLives) {
    struct Case {
        const char* edit;
        std::function<void(App&, Puppet&)> apply;
    };
    const std::vector<Case> cases = {
        {"renamed", [](App&, Puppet& p) { p.head->name = "face"; }},
        {"moved up under the rig", [](App&, Puppet& p) { p.head->SetParent(p.rig); }},
        {"moved out of the rig", [](App&, Puppet& p) { p.head->SetParent(nullptr); }},
        {"a namesake put before it",
         [](App& a, Puppet& p) {
             a.BeginConstruction();
             GameObject* other = a.CreateObject("head", p.body);
             other->AddComponent<CanvasGroup>();
             // First among its siblings, so a new search for "head" would meet this object before
             // the one already bound.
             other->SetSiblingIndex(0);
             a.EndConstruction();
         }},
        {"its object switched off and on",
         [](App&, Puppet& p) {
             p.head->SetActive(false);
             p.head->SetActive(true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        Puppet p = MakePuppet(app, OneTrackController(
                                       R"({"target": "body/head", "property": "CanvasGroup.alpha", "keys": [[0, 0], [2, 1]]},
                                          {"target": "body/head", "property": "position.x", "keys": [[0, 0], [2, 4]]})"));
        p.animator->Advance(0.5f, 0.5f);
        c.apply(app, p);
        // Continues to 1 second after the edit. The values of 0.5 and 2 on the original head show
        // that the binding held by object and not by name or path.
        p.animator->Advance(0.5f, 0.5f);
        EXPECT_NEAR(p.group->alpha, 0.5f, 1e-5);
        EXPECT_NEAR(p.head->transform.localPosition.x, 2.0f, 1e-5);
        // Finds another child only in the namesake case, where its alpha must still be the initial
        // 1. In the other cases the body has either just the head or no children, so nothing is
        // compared.
        for (std::size_t i = 0; i < p.body->childCount(); ++i)
            if (GameObject* other = p.body->GetChild(i); other != p.head) {
                EXPECT_NEAR(other->GetComponent<CanvasGroup>()->alpha, 1.0f, 1e-6) << "written into the namesake";
                EXPECT_NEAR(other->transform.localPosition.x, 0.0f, 1e-6);
            }
        // Once it goes, the next frame looks for the name again.
        GameObject* head = p.head;
        DestroyImmediate(head);
        app.BeginConstruction();
        // In the namesake case the remaining "head" is taken over as the next target; in the
        // others the body has no child of that name, so one is created. Either way the track finds
        // a live object at its path and at 1.5 seconds writes alpha 0.75 and x 3.
        GameObject* fresh = p.body->Find("head") ? p.body->Find("head") : app.CreateObject("head", p.body);
        if (!fresh->GetComponent<CanvasGroup>()) fresh->AddComponent<CanvasGroup>();
        app.EndConstruction();
        p.animator->Advance(0.5f, 0.5f);
        EXPECT_NEAR(fresh->GetComponent<CanvasGroup>()->alpha, 0.75f, 1e-5);
        EXPECT_NEAR(fresh->transform.localPosition.x, 3.0f, 1e-5);
        // Clears this rig away so that the next case starts with a new one in the same App.
        DestroyImmediate(p.rig);
    }
}

TEST_F(AnimatorTrackTest, ValuesStayAsLastWrittenAfterTheStateIsLeft) {
    Puppet p = MakePuppet(app, R"({"states": [
        {"name": "grow", "clip": {"length": 1, "tracks": [{"property": "scale", "keys": [[0, [1, 1, 1]], [1, [2, 2, 2]]]}]},
         "transitions": [{"to": "rest", "exitTime": 1}]},
        {"name": "rest"}]})");
    p.animator->Advance(0.6f, 0.6f);
    // The clock goes from 0.6 to 1.2, past the exit at 1.0. The clip must still be sampled at its
    // end before the state changes; otherwise the scale would stay at the 1.6 written by the first
    // step.
    p.animator->Advance(0.6f, 0.6f);  // leaves at 1.0 in the middle of the frame
    EXPECT_TRUE(p.animator->IsInState("rest"));
    EXPECT_TRUE(Near(p.rig->transform.localScale, {2, 2, 2})) << "the final pose of the state left";
    // The state "rest" has no clip, so nothing writes the scale and nothing puts the old value
    // back either.
    p.animator->Advance(1.0f, 1.0f);
    EXPECT_TRUE(Near(p.rig->transform.localScale, {2, 2, 2}));
}

TEST_F(AnimatorTrackTest, StartingOverPutsBackWhatTheTracksWroteAndOnlyThat) {
    Puppet p = MakePuppet(app, R"({"states": [
        {"name": "idle"},
        {"name": "fall", "clip": {"length": 1, "tracks": [
            {"target": "body", "property": "position.y", "keys": [[0, 0], [1, -10]]},
            {"target": "body", "property": "MeshRenderer.color.a", "keys": [[0, 1], [1, 0]]},
            {"target": "body/head", "property": "active", "keys": [[0, true], [0.5, false]]}]}}],
        "anyState": [{"to": "fall", "trigger": "fall"}]})");
    // These are the values from before any track has written. The y of 2 and the alpha of 0.8 are
    // what starting over has to bring back.
    p.body->transform.localPosition = {5, 2, 7};
    p.renderer->color = {0.2f, 0.4f, 0.6f, 0.8f};
    test::StepFrames(app, 1);
    p.animator->SetTrigger("fall");
    // One and a half seconds, longer than the 1 second clip, so all three tracks are at their last
    // keys: y is -10, alpha 0 and the head is off.
    test::StepFrames(app, 90);
    // Changes channels that share a field with an animated one. Putting back the whole position or
    // colour would undo this, so what is restored must be kept channel by channel.
    p.body->transform.localPosition.x = 9;  // the game moves the body meanwhile
    p.renderer->color.r = 1;
    ASSERT_FLOAT_EQ(p.body->transform.localPosition.y, -10.0f);
    ASSERT_FALSE(p.head->activeSelf());

    // Switching the animator's object off and on sends it back to the first state, "idle", and
    // that is when the tracks' values are taken back.
    p.rig->SetActive(false);
    p.rig->SetActive(true);
    test::StepFrames(app, 1);
    EXPECT_TRUE(p.animator->IsInState("idle"));
    EXPECT_TRUE(Near(p.body->transform.localPosition, {9, 2, 7})) << "y back as it was, x as the game left it";
    EXPECT_TRUE(Near(p.renderer->color, {1.0f, 0.4f, 0.6f, 0.8f})) << "only the animated channel";
    EXPECT_TRUE(p.head->activeSelf());
}

TEST_F(AnimatorTrackTest, TracksOfSeveralClipsOnOneFieldKeepItsValueFromBeforeTheFirst) {
    Puppet p = MakePuppet(app, R"({"states": [
        {"name": "idle", "transitions": [{"to": "a", "trigger": "go"}]},
        {"name": "a", "clip": {"length": 1, "tracks": [{"target": "body/head", "property": "CanvasGroup.alpha", "keys": [[0, 0.3]]}]},
         "transitions": [{"to": "b", "exitTime": 1}]},
        {"name": "b", "clip": {"length": 1, "tracks": [{"target": "body/head", "property": "CanvasGroup.alpha", "keys": [[0, 0.6]]}]}}]})");
    // State a writes 0.3 and state b 0.6 over this 0.9. If b remembered the value it found when it
    // first wrote, that would be 0.3, so the field needs one remembered value shared by the tracks
    // of both clips.
    p.group->alpha = 0.9f;
    p.animator->SetTrigger("go");
    test::StepSeconds(app, 1.5);
    ASSERT_TRUE(p.animator->IsInState("b"));
    ASSERT_FLOAT_EQ(p.group->alpha, 0.6f);
    // Here only the component is switched, not its object; this too starts the animator over.
    p.animator->SetEnabled(false);
    p.animator->SetEnabled(true);
    test::StepFrames(app, 1);
    EXPECT_TRUE(p.animator->IsInState("idle"));
    EXPECT_FLOAT_EQ(p.group->alpha, 0.9f) << "not 0.3, the value when state b first wrote it";
}

TEST_F(AnimatorTrackTest, CopiesAnimateTheirOwnChildrenNotTheTemplates) {
    GameObject* holder = app.CreateTemplate("holder");
    Puppet templ = MakePuppet(app, OneTrackController(R"({"target": "body", "property": "MeshRenderer.color",
        "keys": [[0, "#FF0000"], [2, "#0000FF"]]})"), holder);
    // Leaves the template's body red, the value at time 0, with the binding already made when the
    // copy is taken. A copy that kept that binding would turn the template's body blue instead of
    // its own.
    templ.animator->Advance(0.0f, 0.0f);  // binds the template's own child
    GameObject* copy = app.Instantiate(*templ.rig);
    copy->GetComponent<Animator>()->Advance(2.0f, 2.0f);
    EXPECT_TRUE(Near(copy->Find("body")->GetComponent<MeshRenderer>()->color, {0, 0, 1, 1}));
    EXPECT_TRUE(Near(templ.renderer->color, {1, 0, 0, 1}));
}

TEST_F(AnimatorTrackTest, ATrackThatHidesTheAnimatorsOwnObjectEndsItsFrame) {
    // The first track names no target and so acts on the rig, the object that carries the
    // animator. The second still has something to animate when the first switches that object off.
    Puppet p = MakePuppet(app, OneTrackController(R"({"property": "active", "keys": [[0, true], [1, false]]},
        {"target": "body", "property": "position.x", "keys": [[0, 0], [2, 2]]})"));
    test::StepFrames(app, 1);
    app.Step(0.3f);
    app.Step(0.3f);
    app.Step(0.3f);
    // After one frame of 1/60 second and three steps of 0.3 the clock is near 0.92; this fourth
    // step crosses the key at 1 second and hides the rig.
    app.Step(0.3f);
    EXPECT_FALSE(p.rig->activeSelf());
    test::StepFrames(app, 10);
    p.rig->SetActive(true);
    // No frame runs between the reactivation and these checks, so the time of 0 was set by the
    // switching itself and not by a later update.
    EXPECT_TRUE(p.animator->IsInState("s"));
    EXPECT_FLOAT_EQ(p.animator->StateTime(), 0.0f) << "rewound by its deactivation";
}


// A looping track of one value rests its target as its clock runs on; a change by other code is
// still put back, and a track whose keys differ only in their reduced form still moves.
TEST_F(AnimatorTrackTest, AConstantLoopRestsItsTargetAndAReducedFormThatMovesStillMoves) {
    // The scale has the same value at both keys, and so do the normal keys of position.x, but the
    // reduced keys of x go from 0 to 8. Whether a track is constant must therefore be judged on
    // the reduced keys as well.
    Puppet p = MakePuppet(app, OneTrackController(R"({"target": "body", "property": "scale",
                                                     "keys": [[0, [2, 2, 2]], [0.1, [2, 2, 2]]]},
                                                    {"target": "body", "property": "position.x",
                                                     "keys": [[0, 5], [0.1, 5]], "reduced": [[0, 0], [0.05, 8]]})",
                                                  /*loop=*/true));
    // Switched on after the controller was loaded and before the first Advance, so the choice
    // between normal and reduced keys cannot be settled at loading.
    Animation().reducedMotion = true;
    p.animator->Advance(0.02f, 0.02f);
    EXPECT_TRUE(Near(p.body->transform.localScale, {2, 2, 2}));
    EXPECT_NEAR(p.body->transform.localPosition.x, 0.0f, 1e-5);
    p.body->transform.localScale = glm::vec3(1.0f);
    // The clock is now at 0.07, past the reduced key at 0.05, so x jumps to 8. The scale's value
    // has not changed since the last write, yet the 1 set above must be replaced by 2.
    p.animator->Advance(0.05f, 0.05f);  // later in the loop: the one value again
    EXPECT_TRUE(Near(p.body->transform.localScale, {2, 2, 2}));
    EXPECT_NEAR(p.body->transform.localPosition.x, 8.0f, 1e-5);
    Animation().reducedMotion = false;
}

}  // namespace
}  // namespace tw
