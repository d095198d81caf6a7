/*
 * Checks how scene JSON becomes live objects in the app's active scene: plain objects, copies of
 * library templates, field overrides and references between them. SetUp puts one walker template
 * in the library, then kLevel or an inline text goes through BuildSceneFromFile or
 * BuildSceneFromText, and the tests look at the returned roots, the active scene and the app's
 * log. The error cases run over the same fixture and match log text exactly, so a change to a
 * message's wording or JSON path shows up here.
 */
#include "platform/template/SceneFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/template/TemplateFixture.h"
#include "support/Frames.h"

namespace tw {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using test::Gadget;
using test::Marker;

class SceneFileTest : public test::TemplateFixture {
protected:
    void SetUp() override {
        TemplateFixture::SetUp();
        library->LoadText("walker.json", R"({"templates": [{
            "name": "walker",
            "components": [{"type": "Gadget", "fields": {"count": 3, "target": "legs/foot", "marker": "legs/foot"}}],
            "children": [{"name": "legs", "children": [{"name": "foot", "components": [{"type": "Marker"}]}]}]
        }]})");
        // Later checks compare the whole log, so a line left over from loading walker would make
        // them fail for the wrong reason.
        ASSERT_THAT(LogLines(), IsEmpty());
    }
};

// One scene that covers several reference forms: a leading slash starts at the scene's roots, a
// colon picks a component type, an at sign names the library's template and a dot is the object
// that holds the component. Managers comes first yet points at hero and second, so its references
// can resolve only once the later objects exist. The third entry has no name and takes the
// template's.
constexpr const char* kLevel = R"({"objects": [
    {"name": "Managers", "tag": "GameController",
     "components": [{"type": "Gadget", "fields": {
        "count": 8, "target": "/hero/legs/foot", "marker": "/second:Marker", "stops": ["/hero", "/Managers/sound", "@walker"]}}],
     "children": [{"name": "sound", "components": [{"type": "Marker", "fields": {"id": 2}}]}]},
    {"template": "walker", "name": "hero", "position": [0, 0, 4],
     "components": [{"type": "Gadget", "fields": {"count": 7}}],
     "children": [{"name": "legs", "children": [{"name": "foot", "components": [{"type": "Marker", "fields": {"id": 11}}]}]}]},
    {"template": "walker"},
    {"name": "second", "components": [{"type": "Marker", "fields": {"buddy": "."}}]}
]})";

TEST_F(SceneFileTest, BuildsObjectsAndTemplateCopiesWithOverridesAndReferences) {
    Write("scenes/level.json", kLevel);
    const std::vector<GameObject*> roots = BuildSceneFromFile("scenes/level.json");
    EXPECT_THAT(LogLines(), IsEmpty());
    ASSERT_EQ(roots.size(), 4u);
    GameObject* managers = roots[0];
    GameObject* hero = roots[1];
    EXPECT_EQ(hero->name, "hero");
    EXPECT_EQ(roots[2]->name, "walker");
    EXPECT_TRUE(hero->IsLive());
    EXPECT_EQ(app->FindWithTag("GameController"), managers);

    EXPECT_EQ(hero->transform.localPosition, glm::vec3(0, 0, 4));
    Gadget* heroGadget = Get<Gadget>(hero);
    EXPECT_EQ(heroGadget->count, 7);
    EXPECT_EQ(heroGadget->target.Get(), hero->Find("legs/foot")) << "the template's reference points into the copy";
    EXPECT_EQ(Get<Marker>(hero->Find("legs/foot"))->id, 11);
    EXPECT_EQ(Get<Gadget>(roots[2])->target.Get(), roots[2]->Find("legs/foot"));
    EXPECT_EQ(Get<Gadget>(library->Get("walker"))->count, 3) << "the template is untouched";

    Gadget* g = Get<Gadget>(managers);
    EXPECT_EQ(g->target.Get(), hero->Find("legs/foot"));
    EXPECT_EQ(g->marker.Get(), Get<Marker>(roots[3]));
    ASSERT_EQ(g->stops.size(), 3u);
    EXPECT_EQ(g->stops[0].Get(), hero);
    EXPECT_EQ(g->stops[1].Get(), managers->Find("sound"));
    // The at-sign form gives the template itself, not hero or the other copy made from it.
    EXPECT_EQ(g->stops[2].Get(), library->Get("walker"));
    EXPECT_EQ(Get<Marker>(roots[3])->buddy.Get(), roots[3]);
}

TEST_F(SceneFileTest, ObjectsWakeOnlyOnceEverythingIsSet) {
    Write("scenes/level.json", kLevel);
    BuildSceneFromFile("scenes/level.json");
    GameObject* managers = app->activeScene().roots()[0].get();
    // countAtAwake starts at -1 and count at 0, so 8 proves both that Awake ran and that the
    // fields were set by then.
    EXPECT_EQ(Get<Gadget>(managers)->countAtAwake, 8);
    EXPECT_NE(Get<Gadget>(managers)->targetAtAwake, nullptr) << "references are set before Awake";
    GameObject* hero = managers->scene()->roots()[1].get();
    EXPECT_EQ(Get<Gadget>(hero)->countAtAwake, 7) << "scene overrides are set before Awake";
}

TEST_F(SceneFileTest, ASceneBuilderCanLoadItsObjectsFromAFile) {
    Write("scenes/level.json", kLevel);
    app->RegisterScene("level", [] { BuildSceneFromFile("scenes/level.json"); });
    app->LoadScene("level");
    test::StepFrames(*app, 1);
    EXPECT_EQ(app->activeScene().name(), "level");
    ASSERT_EQ(app->activeScene().roots().size(), 4u);
    EXPECT_EQ(Get<Gadget>(app->activeScene().roots()[1].get())->countAtAwake, 7);
}

struct BadScene {
    const char* what;
    const char* text;
    // The whole expected log in order; one extra or missing line fails the case.
    std::vector<std::string> lines;
};

class SceneFileErrorTest : public SceneFileTest, public ::testing::WithParamInterface<BadScene> {};

TEST_P(SceneFileErrorTest, LogsTheProblemAndBuildsTheRest) {
    const BadScene& c = GetParam();
    BuildSceneFromText("level.json", c.text);
    EXPECT_EQ(LogLines(), c.lines) << c.what;
}

// Expected paths count from zero, so objects[0].components[0].fields.target is a field of the
// first component on the first object.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneFileErrorTest,
    ::testing::Values(
        BadScene{"missing template", R"({"objects": [{"template": "ghost"}, {"name": "fine"}]})",
                 {R"(level.json: objects[0].template: missing template "ghost")"}},
        BadScene{"object without a name", R"({"objects": [{"tag": "x"}]})",
                 {R"(level.json: objects[0]: an object needs a "name" (or a "template"))"}},
        BadScene{"bad scene reference",
                 R"({"objects": [{"name": "a", "components": [{"type": "Gadget", "fields": {"target": "/b/c"}}]}]})",
                 {R"(level.json: objects[0].components[0].fields.target: bad reference "/b/c": no object at "/b/c" in the scene)"}},
        BadScene{"base is for templates",
                 R"({"objects": [{"name": "a", "base": "walker"}]})", {"level.json: objects[0].base: unknown key"}},
        BadScene{"not a scene", R"({"templates": []})", {R"(level.json: expected {"objects": [...]})"}}));

TEST_F(SceneFileTest, MissingFileIsLogged) {
    EXPECT_THAT(BuildSceneFromFile("scenes/none.json"), IsEmpty());
    EXPECT_THAT(LogLines(), ElementsAre("scenes/none.json: scene file not found"));
}

TEST_F(SceneFileTest, WorksWithoutALibraryForPlainObjects) {
    // Building must now cope with no library at all. Objects a and b need none, and a can point at
    // /b although b is listed later. The walker entry is logged and adds no root, which leaves two
    // roots from three entries.
    library.reset();
    const auto roots = BuildSceneFromText("plain.json", R"({"objects": [
        {"name": "a", "components": [{"type": "Gadget", "fields": {"target": "/b", "count": 2}}]},
        {"name": "b"},
        {"template": "walker"}
    ]})");
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(Get<Gadget>(roots[0])->target.Get(), roots[1]);
    EXPECT_THAT(LogLines(),
                ElementsAre(R"(plain.json: objects[2].template: no template library to take "walker" from)"));
}

}  // namespace
}  // namespace tw
