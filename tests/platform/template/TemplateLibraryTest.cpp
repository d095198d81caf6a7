/*
 * Checks the path from template JSON to object trees held by the library, and from there to live
 * copies made by Instantiate. Texts come in through LoadFolder, LoadSources or LoadText; templates
 * may build on bases, contain copies of other templates and refer to objects in their own tree or
 * in another template, whatever order the entries come in. The later part feeds in bad input and
 * matches the log, checking that one bad entry or file does not stop the others. Tests that use
 * kWalker load kCoin with it, because the two refer to each other.
 */
#include "platform/template/TemplateLibrary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/scene/Math.h"
#include "platform/template/FieldAccess.h"
#include "platform/template/TemplateFixture.h"

namespace tw {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using test::Gadget;
using test::Marker;
using test::TemplateFixture;

using TemplateLibraryTest = TemplateFixture;

TEST_F(TemplateLibraryTest, BuildsATemplateTreeWithTransformsComponentsAndFields) {
    Write("templates/blocks.json", R"({"templates": [{
        "name": "block_dirt", "tag": "Block", "active": false,
        "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2,
        "components": [{"type": "Gadget", "fields": {"count": 4, "mode": "walk", "tint": "#336699"}},
                       {"type": "Plain", "enabled": false}],
        "children": [{"name": "top", "scale": [1, 0.5, 1],
                      "components": [{"type": "Marker", "fields": {"id": 9}}],
                      "children": [{"name": "cap"}]}]
    }]})");
    // The result counts templates, not objects: block_dirt, top and cap make one tree and count
    // once.
    EXPECT_EQ(library->LoadFolder("templates"), 1u);
    EXPECT_THAT(LogLines(), IsEmpty());

    GameObject* block = library->Get("block_dirt");
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->name, "block_dirt");
    EXPECT_EQ(block->tag, "Block");
    EXPECT_FALSE(block->activeSelf());
    EXPECT_FALSE(block->IsLive());
    EXPECT_EQ(block->transform.localPosition, glm::vec3(1, 2, 3));
    // The angle between the rotations is compared, not their components, so small rounding in the
    // quaternions does not fail the test.
    EXPECT_LT(AngleBetween(block->transform.localRotation, Euler(0, 90, 0)), 0.01f);
    // A single number for scale applies to all three axes, while the child top gives one number
    // per axis.
    EXPECT_EQ(block->transform.localScale, glm::vec3(2));
    Gadget* gadget = Get<Gadget>(block);
    ASSERT_NE(gadget, nullptr);
    EXPECT_EQ(gadget->count, 4);
    EXPECT_EQ(gadget->mode, test::Mode::walk);
    // The colour text is read as three hex bytes in red, green, blue order: 33, 66 and 99.
    EXPECT_EQ(gadget->tint, Color::FromBytes(0x33, 0x66, 0x99));
    EXPECT_FALSE(block->GetComponent<test::Plain>()->enabled());
    // Find takes a path that starts below the object it is called on, so block's own name is not
    // part of it.
    ASSERT_NE(block->Find("top/cap"), nullptr);
    EXPECT_EQ(block->Find("top")->transform.localScale, glm::vec3(1, 0.5f, 1));
    EXPECT_EQ(Get<Marker>(block->Find("top"))->id, 9);
    // -1 is the field's starting value. Had Awake run after loading, it would have stored the
    // count of 4.
    EXPECT_EQ(gadget->countAtAwake, -1) << "templates never wake";
}

TEST_F(TemplateLibraryTest, BaseIsClonedThenOverriddenWhateverTheFileOrder) {
    // Sorted, the derived templates' file comes first.
    Write("templates/a_derived.json", R"({"templates": [
        {"name": "block_mud", "base": "block_dirt",
         "components": [{"type": "Gadget", "fields": {"speed": 0.5}}]},
        {"name": "block_dirt", "base": "block_base", "tag": "Dirt",
         "components": [{"type": "Gadget", "fields": {"count": 5}}, {"type": "Plain"}],
         "children": [{"name": "top", "components": [{"type": "Marker", "fields": {"id": 7}}]},
                      {"name": "side"}]}
    ]})");
    Write("templates/b_base.json", R"({"templates": [
        {"name": "block_base", "tag": "Block", "position": [0, 1, 0],
         "components": [{"type": "Gadget", "fields": {"count": 1, "label": "base", "speed": 2}}],
         "children": [{"name": "top", "components": [{"type": "Marker", "fields": {"id": 1}}]}]}
    ]})");
    // The chain is block_mud on block_dirt on block_base, and each entry is listed before the one
    // it needs. Loading therefore has to find bases by name across both files before it can build,
    // and still counts each template once.
    EXPECT_EQ(library->LoadFolder("templates"), 3u);
    EXPECT_THAT(LogLines(), IsEmpty());

    GameObject* dirt = library->Get("block_dirt");
    ASSERT_NE(dirt, nullptr);
    EXPECT_EQ(dirt->tag, "Dirt");
    EXPECT_EQ(dirt->transform.localPosition, glm::vec3(0, 1, 0));
    // A component entry is matched to an inherited one by type. The Gadget entry changes the
    // Gadget from block_base, and Plain has no match and is added, so 1 + 1 = 2. Fields the entry
    // leaves out, such as label, keep the base's value.
    ASSERT_EQ(dirt->components().size(), 2u) << "the Gadget is overridden, not added again";
    EXPECT_EQ(Get<Gadget>(dirt)->count, 5);
    EXPECT_EQ(Get<Gadget>(dirt)->label, "base");
    // Children are matched by name: top is merged into the inherited top and side is new, which
    // gives two. The Marker inside top is matched by type in the same way, so it stays a single
    // component with id 7.
    EXPECT_EQ(dirt->childCount(), 2u);
    EXPECT_EQ(dirt->Find("top")->components().size(), 1u);
    EXPECT_EQ(Get<Marker>(dirt->Find("top"))->id, 7);
    EXPECT_NE(dirt->Find("side"), nullptr);

    GameObject* mud = library->Get("block_mud");
    ASSERT_NE(mud, nullptr);
    // block_mud sets speed alone. Its count of 5 and the Marker id of 7 come from block_dirt,
    // which shows that a derived template starts from its base's finished values and not from
    // those of block_base.
    EXPECT_EQ(Get<Gadget>(mud)->count, 5);
    EXPECT_EQ(Get<Gadget>(mud)->speed, 0.5f);
    EXPECT_EQ(Get<Marker>(mud->Find("top"))->id, 7);

    GameObject* base = library->Get("block_base");
    EXPECT_EQ(Get<Gadget>(base)->count, 1) << "overrides never reach back into the base";
    EXPECT_EQ(Get<Marker>(base->Find("top"))->id, 1);
    EXPECT_EQ(base->childCount(), 1u);
}

TEST_F(TemplateLibraryTest, RepeatedComponentTypesOverrideInOrderAndExtrasAreAdded) {
    // With several components of one type, the first entry matches the first inherited one, the
    // second the second, and so on. Here the first Marker entry has no fields and leaves id 1
    // alone, the second turns 2 into 20, and the third finds no partner and is added with 30. An
    // empty entry is thus the way to skip over one.
    library->LoadText("t.json", R"({"templates": [
        {"name": "two", "components": [{"type": "Marker", "fields": {"id": 1}}, {"type": "Marker", "fields": {"id": 2}}]},
        {"name": "three", "base": "two",
         "components": [{"type": "Marker"}, {"type": "Marker", "fields": {"id": 20}}, {"type": "Marker", "fields": {"id": 30}}]}
    ]})");
    std::vector<int> ids;
    // The cast relies on every component of this template being a Marker; adding another type to
    // the JSON above would break it.
    for (const auto& c : library->Get("three")->components()) ids.push_back(static_cast<Marker*>(c.get())->id);
    EXPECT_EQ(ids, (std::vector<int>{1, 20, 30}));
}

// Paths here start at the template's root, so a dot is walker itself and legs/foot is two levels
// down. Text after a colon names the component to take, and nothing before the colon means the
// root. Without a colon, as in the marker field, the field's own type decides which component is
// taken. The null entry in stops is deliberate and keeps its place in the list.
constexpr const char* kWalker = R"({"templates": [{
    "name": "walker",
    "components": [{"type": "Gadget", "fields": {
        "count": 3,
        "target": "legs/foot", "marker": "legs/foot",
        "stops": [".", "legs", null, "legs/foot"], "markers": ["legs/foot:Marker", ":Marker"]}},
        {"type": "Marker", "fields": {"buddy": "@coin"}}],
    "children": [{"name": "legs", "children": [{"name": "foot", "components": [{"type": "Marker"}]}]}]
}]})";

// Points back at walker, while walker's buddy points at coin. Neither can be finished before the
// other exists, so at-sign references must wait until both trees are built.
constexpr const char* kCoin = R"({"templates": [{
    "name": "coin", "components": [{"type": "Marker", "fields": {"id": 5}}, {"type": "Gadget",
        "fields": {"target": "@walker", "marker": "@walker:Marker"}}]
}]})";

TEST_F(TemplateLibraryTest, ReferencesResolveInsideTheTreeAndToOtherTemplatesInAnyOrder) {
    Write("templates/a_coin.json", kCoin);
    Write("templates/b_walker.json", kWalker);
    // Called without a folder name, it finds the files written under templates.
    EXPECT_EQ(library->LoadFolder(), 2u);
    EXPECT_THAT(LogLines(), IsEmpty());

    GameObject* walker = library->Get("walker");
    GameObject* coin = library->Get("coin");
    GameObject* foot = walker->Find("legs/foot");
    Gadget* g = Get<Gadget>(walker);
    EXPECT_EQ(g->target.Get(), foot);
    EXPECT_EQ(g->marker.Get(), Get<Marker>(foot));
    ASSERT_EQ(g->stops.size(), 4u);
    EXPECT_EQ(g->stops[0].Get(), walker);
    EXPECT_EQ(g->stops[1].Get(), walker->Find("legs"));
    // The null entry becomes an empty reference and is not dropped, so the list keeps four entries
    // and foot stays at index 3.
    EXPECT_FALSE(g->stops[2]);
    EXPECT_EQ(g->stops[3].Get(), foot);
    ASSERT_EQ(g->markers.size(), 2u);
    EXPECT_EQ(g->markers[0].Get(), Get<Marker>(foot));
    // Both walker and foot carry a Marker. The entry with an empty path must pick the one on the
    // root.
    EXPECT_EQ(g->markers[1].Get(), Get<Marker>(walker));
    EXPECT_EQ(Get<Marker>(walker)->buddy.Get(), coin);

    EXPECT_EQ(Get<Gadget>(coin)->target.Get(), walker);
    EXPECT_EQ(Get<Gadget>(coin)->marker.Get(), Get<Marker>(walker));
}

TEST_F(TemplateLibraryTest, InstantiateKeepsValuesAndPointsInnerReferencesAtTheCopy) {
    // LoadSources takes pairs of file name and text, so nothing is written to disk; the names
    // serve as the source names.
    library->LoadSources({{"walker.json", kWalker}, {"coin.json", kCoin}});
    GameObject* walker = library->Get("walker");
    GameObject* copy = library->Instantiate("walker");
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsLive());
    // Looked up in the copy, so the comparisons below fail if a reference still leads to the
    // template's foot.
    GameObject* foot = copy->Find("legs/foot");
    Gadget* g = Get<Gadget>(copy);
    EXPECT_EQ(g->count, 3);
    EXPECT_EQ(g->target.Get(), foot);
    EXPECT_EQ(g->marker.Get(), Get<Marker>(foot));
    ASSERT_EQ(g->stops.size(), 4u);
    ASSERT_EQ(g->markers.size(), 2u);
    EXPECT_EQ(g->stops[0].Get(), copy);
    EXPECT_EQ(g->markers[1].Get(), Get<Marker>(copy));
    // A reference out of the tree still names the other template.
    EXPECT_EQ(Get<Marker>(copy)->buddy.Get(), library->Get("coin"));
    // The copy woke with its fields already set; the template did not change.
    EXPECT_EQ(g->countAtAwake, 3);
    // Inner references already lead to the copy when Awake runs, so a component can follow them
    // there.
    EXPECT_EQ(g->targetAtAwake, foot);
    // Making a copy must not move the template's own references, or the next copy would start from
    // wrong ones.
    EXPECT_EQ(Get<Gadget>(walker)->target.Get(), walker->Find("legs/foot"));
}

TEST_F(TemplateLibraryTest, ReferencesWrittenInABaseResolveInsideEachDerivedTree) {
    // The derived template's file sorts first, so its base is still waiting for its
    // references when it is copied.
    library->LoadSources({{"a.json", R"({"templates": [
        {"name": "runner", "base": "walker", "children": [{"name": "legs", "children": [{"name": "knee"}]}]},
        {"name": "hopper", "base": "walker",
         "components": [{"type": "Gadget", "fields": {"target": "legs"}}]}
    ]})"},
                          {"b.json", kWalker},
                          {"c.json", kCoin}});
    EXPECT_THAT(LogLines(), IsEmpty());
    GameObject* runner = library->Get("runner");
    ASSERT_NE(runner, nullptr);
    // The base wrote legs/foot, and it is looked up again from runner's root. Adding knee merges
    // into the inherited legs, so foot is still there to be found.
    EXPECT_EQ(Get<Gadget>(runner)->target.Get(), runner->Find("legs/foot"));
    ASSERT_EQ(Get<Gadget>(runner)->markers.size(), 2u);
    EXPECT_EQ(Get<Gadget>(runner)->markers[1].Get(), Get<Marker>(runner));
    // An at-sign reference does not depend on the tree it sits in, so the derived template names
    // the same coin as its base.
    EXPECT_EQ(Get<Marker>(runner)->buddy.Get(), library->Get("coin"));
    GameObject* hopper = library->Get("hopper");
    // walker's pending value for target is legs/foot and hopper writes legs. If the inherited
    // reference were applied after the derived one, foot would end up here. The marker field,
    // which hopper leaves alone, still resolves from the base's text.
    EXPECT_EQ(Get<Gadget>(hopper)->target.Get(), hopper->Find("legs")) << "the derived value wins";
    EXPECT_EQ(Get<Gadget>(hopper)->marker.Get(), Get<Marker>(hopper->Find("legs/foot")));
}

TEST_F(TemplateLibraryTest, ChildrenCanBeCopiesOfOtherTemplates) {
    // Two copies of walker under one parent. The first is renamed left and moved; the second has
    // no name of its own and is found under the template's name.
    library->LoadSources({{"a.json", R"({"templates": [
        {"name": "pair", "children": [{"template": "walker", "name": "left", "position": [-1, 0, 0]},
                                      {"template": "walker"}],
         "components": [{"type": "Gadget", "fields": {"target": "left/legs/foot", "stops": ["left", "walker"]}}]}
    ]})"},
                          {"b.json", kWalker},
                          {"c.json", kCoin}});
    EXPECT_THAT(LogLines(), IsEmpty());
    GameObject* pair = library->Get("pair");
    GameObject* left = pair->Find("left");
    GameObject* right = pair->Find("walker");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(left->transform.localPosition, glm::vec3(-1, 0, 0));
    // Two starting points meet in one tree: legs/foot, written in walker, starts at each copy's
    // root, while left/legs/foot, written in pair, starts at pair.
    EXPECT_EQ(Get<Gadget>(left)->target.Get(), left->Find("legs/foot")) << "relative to the copied template's root";
    EXPECT_EQ(Get<Gadget>(right)->target.Get(), right->Find("legs/foot"));
    EXPECT_EQ(Get<Gadget>(pair)->target.Get(), left->Find("legs/foot"));
    ASSERT_EQ(Get<Gadget>(pair)->stops.size(), 2u);
    EXPECT_EQ(Get<Gadget>(pair)->stops[1].Get(), right);
}

TEST_F(TemplateLibraryTest, LaterLoadsBuildOnEarlierOnes) {
    library->LoadSources({{"walker.json", kWalker}, {"coin.json", kCoin}});
    // The result counts this call's two templates and not the two loaded before. fast_walker takes
    // its base from the earlier load, and pointer refers both to a template of this load and to
    // coin from the earlier one.
    EXPECT_EQ(library->LoadText("more.json", R"({"templates": [
        {"name": "fast_walker", "base": "walker", "components": [{"type": "Gadget", "fields": {"speed": 9}}]},
        {"name": "pointer", "components": [{"type": "Gadget", "fields": {"target": "@fast_walker", "marker": "@coin"}}]}
    ]})"), 2u);
    EXPECT_THAT(LogLines(), IsEmpty());
    GameObject* fast = library->Get("fast_walker");
    EXPECT_EQ(Get<Gadget>(fast)->speed, 9.0f);
    EXPECT_EQ(Get<Gadget>(fast)->target.Get(), fast->Find("legs/foot"));
    EXPECT_EQ(Get<Gadget>(library->Get("pointer"))->target.Get(), fast);
    EXPECT_EQ(Get<Gadget>(library->Get("pointer"))->marker.Get(), Get<Marker>(library->Get("coin")));
    // Names come back in alphabetical order, not in load order, and cover both loads.
    EXPECT_EQ(library->Names(), (std::vector<std::string>{"coin", "fast_walker", "pointer", "walker"}));
}

TEST_F(TemplateLibraryTest, FolderIsReadRecursivelyInSortedOrderAndOtherFilesAreIgnored) {
    // templates/a.json sorts before templates/sub/z.json, so its dup is the one kept, although it
    // is written to disk second. The duplicate is dropped on its own: deep, from the same file, is
    // still built, which makes two in total.
    Write("templates/sub/z.json", R"({"templates": [{"name": "dup", "tag": "second"}, {"name": "deep"}]})");
    Write("templates/a.json", R"({"templates": [{"name": "dup", "tag": "first"}]})");
    Write("templates/notes.txt", "not json at all");
    Write("elsewhere/x.json", R"({"templates": [{"name": "outside"}]})");
    EXPECT_EQ(library->LoadFolder("templates"), 2u);
    EXPECT_EQ(library->Get("dup")->tag, "first");
    EXPECT_TRUE(library->Has("deep"));
    EXPECT_FALSE(library->Has("outside"));
    EXPECT_THAT(LogLines(), ElementsAre("templates/sub/z.json: templates[0].name: duplicate template \"dup\" (first in "
                                        "templates/a.json)"));
}

TEST_F(TemplateLibraryTest, MissingFolderAndUnknownNamesAreLogged) {
    EXPECT_EQ(library->LoadFolder("nowhere"), 0u);
    EXPECT_EQ(library->Get("ghost"), nullptr);
    EXPECT_EQ(library->Instantiate("ghost"), nullptr);
    EXPECT_FALSE(library->Has("ghost"));
    const std::vector<std::string> lines = LogLines();
    // Four calls leave three lines, because Has answers without logging. An unknown name gives
    // null from both Get and Instantiate.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_THAT(lines[0], StartsWith("nowhere: template folder not found"));
    EXPECT_EQ(lines[1], "template not found: ghost");
}

TEST_F(TemplateLibraryTest, CurrentIsTheLibraryOfTheRunningApp) {
    EXPECT_EQ(TemplateLibrary::Current(), library.get());
    // Destroying the library clears Current even though the app is still running, so callers have
    // to expect null.
    library.reset();
    EXPECT_EQ(TemplateLibrary::Current(), nullptr);
}

// --- bad files ------------------------------------------------------------------------

struct BadTemplate {
    // Shown when a case fails and also turned into the test's name, so it must stay unique once
    // spaces become underscores.
    const char* what;
    const char* templates;  // the file's "templates" entries before the good one, or a whole file
    const char* line;       // the one log line, after "t.json: "
    // When false, the templates text is used as the whole file and the checks on the good entry
    // are skipped.
    bool goodSurvives = true;
};

class TemplateErrorTest : public TemplateFixture, public ::testing::WithParamInterface<BadTemplate> {};

TEST_P(TemplateErrorTest, LogsOneLineNamingFilePathAndProblemThenGoesOn) {
    const BadTemplate& c = GetParam();
    const std::string good = R"({"name": "good", "components": [{"type": "Marker", "fields": {"id": 1}}]})";
    // The good entry goes last, so the case's own entries keep the indexes starting at
    // templates[0] that the expected lines name. It also means good is read after the faulty entry
    // and shows that loading carried on.
    const std::string text = c.goodSurvives ? std::string(R"({"templates": [)") + c.templates + ", " + good + "]}"
                                            : std::string(c.templates);
    library->LoadText("t.json", text);
    // ElementsAre matches the whole log, so a second line caused by the same problem fails the
    // case.
    EXPECT_THAT(LogLines(), ElementsAre(std::string("t.json: ") + c.line)) << c.what;
    if (c.goodSurvives) {
        ASSERT_TRUE(library->Has("good")) << c.what;
        ASSERT_NE(Get<Marker>(library->Get("good")), nullptr) << c.what;
        EXPECT_EQ(Get<Marker>(library->Get("good"))->id, 1);
    }
}

// Each expected line gives the JSON path of the faulty value and then the problem. In the cyclic
// case a needs b, b needs c and c needs a, so the error sits on templates[2], the entry that
// closes the loop, and a and b add no lines of their own. The wrong-type case relies on the
// appended good entry, which has a Marker but no Gadget.
INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateErrorTest,
    ::testing::Values(
        BadTemplate{"unknown type", R"({"name": "a", "components": [{"type": "Plain"}, {"type": "Nope"}]})",
                    R"(templates[0].components[1].type: unknown component type "Nope")"},
        BadTemplate{"unknown field", R"({"name": "a", "components": [{"type": "Gadget", "fields": {"sped": 1}}]})",
                    R"(templates[0].components[0].fields.sped: unknown field "sped" on Gadget)"},
        BadTemplate{"wrong value type",
                    R"({"name": "a", "components": [{"type": "Gadget", "fields": {"count": 1, "speed": "fast"}}]})",
                    "templates[0].components[0].fields.speed: expected a number, got a string"},
        BadTemplate{"missing base", R"({"name": "a", "base": "ghost"})", R"(templates[0].base: missing base "ghost")"},
        BadTemplate{"cyclic base", R"({"name": "a", "base": "b"}, {"name": "b", "base": "c"}, {"name": "c", "base": "a"})",
                    "templates[2].base: cyclic base: a -> b -> c -> a"},
        BadTemplate{"own base", R"({"name": "a", "base": "a"})", "templates[0].base: cyclic base: a -> a"},
        BadTemplate{"template inside itself", R"({"name": "a", "children": [{"template": "a"}]})",
                    "templates[0].children[0].template: cyclic template: a -> a"},
        BadTemplate{"bad reference",
                    R"({"name": "a", "components": [{"type": "Gadget", "fields": {"target": "nowhere"}}]})",
                    R"(templates[0].components[0].fields.target: bad reference "nowhere": no object at "nowhere")"},
        BadTemplate{"bad list reference",
                    R"({"name": "a", "components": [{"type": "Gadget", "fields": {"stops": [".", "x"]}}]})",
                    R"(templates[0].components[0].fields.stops[1]: bad reference "x": no object at "x")"},
        BadTemplate{"unknown template reference",
                    R"({"name": "a", "components": [{"type": "Gadget", "fields": {"target": "@ghost"}}]})",
                    R"(templates[0].components[0].fields.target: bad reference "@ghost": no template named "ghost")"},
        BadTemplate{"reference of the wrong type",
                    R"({"name": "a", "components": [{"type": "Gadget", "fields": {"marker": "@good:Gadget"}}]})",
                    R"(templates[0].components[0].fields.marker: bad reference "@good:Gadget": "good" has no Gadget)"},
        BadTemplate{"unknown key", R"({"name": "a", "postion": [1, 2, 3]})", "templates[0].postion: unknown key"},
        BadTemplate{"bad position", R"({"name": "a", "position": [1, 2]})",
                    "templates[0].position: expected [x, y, z], got an array of 2"},
        BadTemplate{"bad rotation", R"({"name": "a", "rotation": "north"})",
                    "templates[0].rotation: expected [x, y, z], got a string (Euler degrees)"},
        BadTemplate{"child without a name", R"({"name": "a", "children": [{"tag": "x"}]})",
                    R"(templates[0].children[0]: a child needs a "name" (or a "template"))"},
        BadTemplate{"unknown child template", R"({"name": "a", "children": [{"template": "ghost"}]})",
                    R"(templates[0].children[0].template: missing template "ghost")"},
        BadTemplate{"template without a name", R"({"tag": "x"})", "templates[0].name: a template needs a name"},
        BadTemplate{"duplicate name", R"({"name": "a", "tag": "one"}, {"name": "a"})",
                    R"(templates[1].name: duplicate template "a" (first in t.json))"},
        BadTemplate{"component without a type", R"({"name": "a", "components": [{"fields": {}}]})",
                    "templates[0].components[0].type: missing component type"},
        BadTemplate{"fields not an object", R"({"name": "a", "components": [{"type": "Gadget", "fields": [1]}]})",
                    "templates[0].components[0].fields: expected an object of field values, got an array of 1"},
        BadTemplate{"no template list", R"({"template": []})", R"(expected {"templates": [...]})", false}),
    [](const ::testing::TestParamInfo<BadTemplate>& param) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "own base"
        // becomes "own_base". The cast to unsigned char is needed because isalnum is undefined for
        // negative char values.
        std::string name = param.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST_F(TemplateLibraryTest, TemplatesOnAFailedBaseAreSkippedWithALineEach) {
    library->LoadText("t.json", R"({"templates": [{"name": "a", "base": "ghost"}, {"name": "b", "base": "a"},
                                                  {"name": "c", "base": "b"}]})");
    // The failure travels down the chain, and each line names the direct base: a fails on ghost, b
    // on a, c on b. This differs from the cyclic case, where one line covers the whole loop.
    EXPECT_THAT(LogLines(), ElementsAre(R"(t.json: templates[0].base: missing base "ghost")",
                                        R"(t.json: templates[1].base: base "a" was not built)",
                                        R"(t.json: templates[2].base: base "b" was not built)"));
    // No half-built template may stay behind under its name.
    EXPECT_THAT(library->Names(), IsEmpty());
}

TEST_F(TemplateLibraryTest, InvalidJsonSaysWhere) {
    library->LoadText("broken.json", "{\n  \"templates\": [\n    {\"name\": \"a\" \"tag\": \"x\"}\n  ]\n}");
    ASSERT_EQ(LogLines().size(), 1u);
    EXPECT_THAT(LogLines()[0], StartsWith("broken.json: not valid JSON: parse error at line 3"));
}

TEST_F(TemplateLibraryTest, ABadFileDoesNotStopTheOthers) {
    Write("templates/a.json", "{ nope");
    Write("templates/b.json", R"({"templates": [{"name": "fine"}]})");
    // a.json sorts first and fails to parse, yet b.json is still read and its one template
    // counted. The broken file makes one log line and one problem.
    EXPECT_EQ(library->LoadFolder(), 1u);
    EXPECT_TRUE(library->Has("fine"));
    EXPECT_EQ(LogLines().size(), 1u);
    EXPECT_EQ(library->problems(), 1u);
}

}  // namespace
}  // namespace tw
