// The shipped animations keep the promises of the accessibility settings: every hazard's
// shape tell is up before each of its strikes, and every moving part of the interface has
// still keys for a player who asked for reduced motion.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/animation/ControllerLoader.h"
#include "platform/json/Json.h"

namespace tw::test {
namespace {

namespace fs = std::filesystem;

fs::path Animations() { return fs::path(TW_TEST_SOURCE_DIR) / "assets" / "animation"; }

// A read or parse failure is recorded but does not stop the test, so the result can be null and
// callers check it before use.
std::shared_ptr<const AnimatorController> Load(const fs::path& file) {
    std::string text, error;
    EXPECT_TRUE(json_detail::ReadTextFile(file, text, error)) << error;
    auto controller = ParseAnimatorController(text, file.filename().string(), &error);
    EXPECT_NE(controller, nullptr) << error;
    return controller;
}

// Gives the first field track named "warning", or null when the clip has none. The pointer leads
// into the clip, so it is good only while the controller is held.
const AnimationTrack* TellTrack(const AnimationClip& clip) {
    for (const AnimationTrack& t : clip.tracks)
        if (t.property == TrackProperty::field && t.fieldName == "warning") return &t;
    return nullptr;
}

// "Attack" counts anywhere in the operation, but the other two must match whole, argument
// included: SetThornUp(0) is not a strike.
bool Strikes(const std::string& operation) {
    return operation.find("Attack") != std::string::npos || operation == "SetThornUp(1)" ||
           operation == "SetHotFlag(1)";
}

// The red glow of every trap lasts at least this long before a strike; the tell matches it.
constexpr float kTell = 0.35f;

TEST(AnimationContent, EveryHazardShowsItsShapeTellBeforeEachStrike) {
    const char* hazards[] = {"traps/thornfloor", "traps/axemachine", "traps/blademachine", "traps/punchmachine",
                             "traps/flamemachine", "traps/crossbow", "blocks/magma"};
    for (const char* name : hazards) {
        const auto controller = Load(Animations() / (std::string(name) + ".json"));
        // Load has already recorded the failure; skipping lets the remaining hazards still be
        // checked.
        if (!controller) continue;
        int strikes = 0;
        for (const AnimationClip& clip : controller->clips) {
            const AnimationTrack* tell = TellTrack(clip);
            for (const AnimationEvent& e : clip.events) {
                if (!Strikes(e.operation)) continue;
                ++strikes;
                // This must stop the test, since the tell is dereferenced just below.
                ASSERT_NE(tell, nullptr) << name << " " << clip.name << " strikes with no tell";
                // Both ends of the warning are sampled: for a strike at 1.0 s the tell must read
                // above 0.5 at 0.65 s and again at 0.95 s.
                for (const float before : {kTell, 0.05f})
                    EXPECT_GT(tell->Sample(e.time - before).x, 0.5f)
                        << name << " " << clip.name << ": no tell " << before << " s before " << e.operation << " at "
                        << e.time;
            }
        }
        // Without this, a controller whose strikes went unrecognised would pass with nothing
        // checked.
        EXPECT_GT(strikes, 0) << name;
    }
}

TEST(AnimationContent, EveryMovingPartOfTheInterfaceHoldsStillForReducedMotion) {
    for (const auto& entry : fs::directory_iterator(Animations() / "ui")) {
        const auto controller = Load(entry.path());
        if (!controller) continue;
        for (const AnimationClip& clip : controller->clips)
            for (const AnimationTrack& t : clip.tracks) {
                const bool moves = t.property == TrackProperty::position || t.property == TrackProperty::rotation ||
                                   t.property == TrackProperty::scale || t.fieldName == "anchoredPosition";
                bool changes = false;
                // Every key is compared with the first, so a track that holds one value throughout
                // does not count as moving and needs no reduced keys. An empty track skips the
                // loop, which keeps front() from being called on it.
                for (const AnimationKey& k : t.keys) changes = changes || k.value != t.keys.front().value;
                if (moves && changes) {
                    EXPECT_FALSE(t.reducedKeys.empty())
                        << entry.path().filename().string() << " " << clip.name << " \"" << t.target << "\"";
                }
            }
    }
}

}  // namespace
}  // namespace tw::test
