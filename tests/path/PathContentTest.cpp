// The shipped path content: themes, block templates, their models, materials and
// animations, loaded as the game loads them and played through the real generator.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <glm/gtc/epsilon.hpp>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "data/GameManager.h"
#include "data/RepositoryManager.h"
#include "path/PathFixture.h"
#include "path/PathSetup.h"
#include "path/Theme.h"
#include "path/TurnBlockComponent.h"
#include "platform/animation/AnimationComponents.h"
#include "platform/animation/ControllerLoader.h"
#include "platform/graphics/GraphicsComponents.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/template/TemplateLibrary.h"

namespace tw::test {
namespace {

namespace fs = std::filesystem;

fs::path Assets() { return fs::path(TW_TEST_SOURCE_DIR) / "assets"; }

std::string ReadAll(const fs::path& file) {
    // Binary mode keeps the bytes as they are on each platform. A file that cannot be opened gives
    // an empty string and no error here, so the caller's own check is what fails.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The themes the champion catalogue names.
std::set<std::string> CatalogueThemes() {
    const std::string sql = ReadAll(Assets() / "db" / "tumblewalk.sql");
    // Matches a row that opens with a number and four quoted columns and captures the fourth of
    // these, the theme. Rows of another shape are passed over, and the set folds champions that
    // share a theme into one entry.
    const std::regex row(R"(\(\s*\d+,\s*'[^']*',\s*'[^']*',\s*'[^']*',\s*'([^']*)')");
    std::set<std::string> themes;
    for (auto it = std::sregex_iterator(sql.begin(), sql.end(), row); it != std::sregex_iterator(); ++it)
        themes.insert((*it)[1]);
    return themes;
}

class PathContentTest : public PathFixture {
protected:
    void SetUp() override {
        // The base fixture goes first because it sets up what the rest builds on. The component
        // types have to be registered before LoadSources, since the templates are built from
        // components of those types.
        PathFixture::SetUp();
        RegisterAnimationComponentTypes();
        RegisterGraphicsComponentTypes();
        RegisterPathComponentTypes();
        library = std::make_unique<TemplateLibrary>(app);
        std::vector<TemplateLibrary::Source> sources;
        for (const auto& entry : fs::directory_iterator(Assets() / "templates" / "blocks"))
            if (entry.path().extension() == ".json")
                sources.push_back({"templates/blocks/" + entry.path().filename().string(), ReadAll(entry.path())});
        // Magma blocks wear the hazards' hatched tell.
        sources.push_back({"templates/traps/tells.json", ReadAll(Assets() / "templates" / "traps" / "tells.json")});
        library->LoadSources(sources);
        // What loading logged is put aside here, so that a later look at the log shows only what
        // the test itself caused.
        loadLog = app.log().TakeNew();
        themes = LoadThemes();
    }

    const Theme* ThemeNamed(const std::string& id) const {
        for (const Theme* t : themes)
            if (t->themeId == id) return t;
        // Null for an unknown id; callers have to check before they use the theme.
        return nullptr;
    }

    // Puts one theme's block set into the registry, as a champion of that theme would.
    void UseTheme(const std::string& id) {
        const Theme* theme = ThemeNamed(id);
        // A failed ASSERT leaves only this helper and not the test that called it; the test goes
        // on with the blocks registered before.
        ASSERT_NE(theme, nullptr) << id;
        // Emptied first, or the blocks of the theme used before would stay in the list next to the
        // new ones.
        prefabs->blocks.clear();
        for (const std::string& name : theme->blockList)
            prefabs->blocks.emplace_back(library->Get(name)->GetComponent<BlockComponent>());
        // The look-up by terrain is built from the list, so it has to be rebuilt after each
        // change; until then GetBlockPrefab would still answer from the old set.
        prefabs->InitPrefabManager();
        // Lines written while the registry was rebuilt are thrown away, so tests that expect an
        // empty log start from one.
        app.log().TakeNew();
    }

    std::unique_ptr<TemplateLibrary> library;
    std::vector<std::string> loadLog;
    std::vector<const Theme*> themes;
};

TEST_F(PathContentTest, BlockTemplatesLoadCleanly) {
    EXPECT_TRUE(loadLog.empty()) << ::testing::PrintToString(loadLog);
    EXPECT_EQ(library->problems(), 0u);
}

TEST_F(PathContentTest, EveryCatalogueThemeHasACompleteBlockSet) {
    const std::set<std::string> wanted = CatalogueThemes();
    // Guards the loop below: if the pattern matched no rows, the set would be empty and every
    // check on it would pass without testing anything.
    ASSERT_GE(wanted.size(), 3u);
    std::set<std::string> shipped;
    for (const Theme* t : themes) shipped.insert(t->themeId);
    // Checked in one direction only, so a theme that no champion uses yet may still be shipped.
    for (const std::string& id : wanted) EXPECT_TRUE(shipped.count(id)) << "no theme file for " << id;

    const std::set<TerrainGid> laid{TerrainGid::empty, TerrainGid::dirt, TerrainGid::water, TerrainGid::ice,
                                    TerrainGid::magma, TerrainGid::turn, TerrainGid::finish};
    for (const Theme* theme : themes) {
        SCOPED_TRACE(theme->themeId);
        // A multiset keeps duplicates, which the two checks below need. With two dirt blocks the
        // set comparison still holds, but the count is 8 against 7.
        std::multiset<TerrainGid> terrains;
        for (const std::string& name : theme->blockList) {
            GameObject* root = library->Get(name);
            ASSERT_NE(root, nullptr) << name;
            const auto* block = root->GetComponent<BlockComponent>();
            ASSERT_NE(block, nullptr) << name;
            // Hidden children are searched as well, so a second block buried in an inactive part
            // of the template is found too.
            EXPECT_EQ(root->GetComponentsInChildren<BlockComponent>(true).size(), 1u) << name;
            terrains.insert(block->terrainGid);
        }
        EXPECT_EQ(std::set<TerrainGid>(terrains.begin(), terrains.end()), laid);
        EXPECT_EQ(terrains.size(), laid.size()) << "one template per terrain";
        EXPECT_NE(theme->backgroundColor, Color::White());
        EXPECT_TRUE(FindMaterial(theme->material)) << theme->material;
        EXPECT_TRUE(FindMesh(theme->mesh)) << theme->mesh;
    }
}

TEST_F(PathContentTest, BlocksAreWiredToTheirPiecesMaterialsAndModels) {
    for (const Theme* theme : themes) {
        for (const std::string& name : theme->blockList) {
            SCOPED_TRACE(name);
            GameObject* root = library->Get(name);
            const auto* b = root->GetComponent<BlockComponent>();
            // Top and bottom pieces for each of the three shapes. A block shows only the pieces of
            // its own shape, so a missing one would not be noticed until a path bends that way.
            for (const Ref<GameObject>* piece : {&b->blockBottom_straight, &b->blockTop_straight,
                                                 &b->blockBottom_turnright, &b->blockTop_turnright,
                                                 &b->blockBottom_turnleft, &b->blockTop_turnleft})
                EXPECT_TRUE(*piece);
            EXPECT_TRUE(b->body);
            EXPECT_TRUE(b->animator);
            EXPECT_TRUE(b->objectContainer);
            EXPECT_EQ(b->renderers.size(), 3u);
            for (const auto& r : b->renderers) EXPECT_TRUE(r);
            EXPECT_TRUE(FindMaterial(b->brightMaterial)) << b->brightMaterial;
            EXPECT_TRUE(FindMaterial(b->darkMaterial)) << b->darkMaterial;
            // Holds in both directions: an empty block must not have a step effect, and all the
            // others must.
            EXPECT_EQ(b->hasStepEffect, b->terrainGid != TerrainGid::empty);
            if (b->hasStepEffect) {
                ASSERT_TRUE(b->effect_step);
                const auto* particles = b->effect_step->GetComponent<ParticleSystem>();
                ASSERT_NE(particles, nullptr);
                // A looping effect would go on after the step that set it off.
                EXPECT_FALSE(particles->looping);
                EXPECT_TRUE(FindMaterial(particles->material)) << particles->material;
                EXPECT_TRUE(b->effectTransform);
            }
            // Inactive children count too, because the pieces of the shapes not in use are
            // switched off and would otherwise escape the check.
            for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>(true)) {
                EXPECT_TRUE(r->GetMesh()) << r->mesh;
                for (const std::string& m : r->materials) EXPECT_TRUE(FindMaterial(m)) << m;
            }
            if (b->terrainGid == TerrainGid::magma) {
                auto* magma = root->GetComponentInChildren<MagmaComponent>(true);
                ASSERT_NE(magma, nullptr);
                // The reference has to point at the block of this same template; that is what lets
                // a spawned copy end up with a reference to its own block.
                EXPECT_EQ(magma->blockComponent.Get(), b);
                EXPECT_NE(magma->gameObject().GetComponent<Animator>(), nullptr);
            }
            if (b->terrainGid == TerrainGid::turn) {
                EXPECT_NE(dynamic_cast<const TurnBlockComponent*>(b), nullptr);
            }
        }
    }
    // The models are read by the GetMesh calls above, so a model that cannot be read would have
    // left its line by now.
    EXPECT_TRUE(app.log().TakeNew().empty()) << "every model reads";
}

TEST_F(PathContentTest, LooksFollowTheArtDirection) {
    for (const Theme* theme : themes) {
        SCOPED_TRACE(theme->themeId);
        const std::string& id = theme->themeId;
        // Materials and blocks are found by name, theme id first: "snow" leads to "snow_water" and
        // "snow_block_water". Renaming one of these in the assets breaks this look-up.
        const MaterialPtr water = FindMaterial(id + "_water");
        ASSERT_TRUE(water);
        EXPECT_TRUE(water->transparent) << "water is translucent";
        EXPECT_GT(FindMaterial(id + "_ice_bright")->glossiness, 0.5f) << "ice is glossy";
        // The checkerboard is subtle: the dark squares are only a little darker.
        const Color bright = FindMaterial(id + "_block_bright")->color;
        const Color dark = FindMaterial(id + "_block_dark")->color;
        // Compares the summed channels. A bright square adding up to 1.8 and a dark one to 1.6
        // give about 0.89, which lies between the two limits.
        const float ratio = (dark.r + dark.g + dark.b) / (bright.r + bright.g + bright.b);
        EXPECT_GT(ratio, 0.75f);
        EXPECT_LT(ratio, 0.97f) << "the two squares must still be told apart";
        // Water sits lower than the ground.
        GameObject* waterBlock = library->Get(id + "_block_water");
        GameObject* surface = waterBlock->Find("motion/body/surface");
        ASSERT_NE(surface, nullptr);
        const MeshPtr mesh = surface->GetComponent<MeshRenderer>()->GetMesh();
        ASSERT_TRUE(mesh);
        // The highest point of the surface is its local height plus the top of its mesh: at -0.1
        // with a mesh reaching 0.02 it is -0.08, low enough. Both parts are needed, since a thick
        // mesh could rise above the limit even when its origin is below it.
        EXPECT_LT(surface->transform.localPosition.y + mesh->boundsMax.y, -0.05f);
    }
}

TEST_F(PathContentTest, BlockAnimationHasEveryStateTheCodeAsksFor) {
    std::string error;
    const auto block = ParseAnimatorController(ReadAll(Assets() / "animation" / "blocks" / "block.json"),
                                               "block.json", &error);
    ASSERT_TRUE(block) << error;
    std::set<std::string> triggers;
    for (const AnimatorTransition& t : block->anyState) triggers.insert(t.trigger);
    // Compared as whole sets, so an extra trigger fails as well as a missing one.
    EXPECT_EQ(triggers, (std::set<std::string>{"start", "reset", "shivering", "collapse"}));
    const auto collapse = block->FindState("collapse");
    ASSERT_TRUE(collapse);
    const AnimationClip* clip = block->ClipOf(*collapse);
    ASSERT_NE(clip, nullptr);
    ASSERT_FALSE(clip->events.empty());
    EXPECT_EQ(clip->events.back().operation, "OnCollapseFinished");
    // This event is what takes the block off the path, so an earlier time would remove it in
    // mid-fall.
    EXPECT_FLOAT_EQ(clip->events.back().time, clip->length) << "reported at the end of the fall";
}

TEST_F(PathContentTest, MagmaCycleReportsHotAndColdAndGlowsWhenHot) {
    std::string error;
    const auto magma = ParseAnimatorController(ReadAll(Assets() / "animation" / "blocks" / "magma.json"),
                                               "magma.json", &error);
    ASSERT_TRUE(magma) << error;
    const AnimationClip* clip = magma->ClipOf(magma->defaultState);
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->loop);
    // Event times are never negative, so -1 marks an event that was not found, and the two checks
    // after the loop catch it.
    float hotAt = -1.0f, coldAt = -1.0f;
    for (const AnimationEvent& e : clip->events) {
        if (e.operation == "SetHotFlag(1)") hotAt = e.time;
        if (e.operation == "SetHotFlag(0)") coldAt = e.time;
    }
    ASSERT_GE(hotAt, 0.0f);
    ASSERT_GE(coldAt, 0.0f);
    // A fair rhythm: long enough cold to cross, a hot phase long enough to see.
    const float hot = coldAt > hotAt ? coldAt - hotAt : clip->length - hotAt + coldAt;
    // The clip loops, so the hot span may run over its end. With a length of 4, hot at 3 and cold
    // at 1, it lasts 4 - 3 + 1 = 2 seconds and leaves 2 cold.
    EXPECT_GE(clip->length - hot, 1.5f);
    EXPECT_GE(hot, 0.6f);
    EXPECT_LE(hot, clip->length / 2.0f);
    // The glow is much brighter while hot than while cold.
    const AnimationTrack* glow = nullptr;
    for (const AnimationTrack& t : clip->tracks)
        if (t.fieldName == "emission") glow = &t;
    ASSERT_NE(glow, nullptr);
    // Adds up red, green and blue; the fourth component is left out because it is no part of the
    // brightness.
    const auto brightness = [glow](float t) {
        const glm::vec4 v = glow->Sample(t);
        return v.x + v.y + v.z;
    };
    // Compares the middle of the hot span with a point 0.2 seconds after cooling. The remainder
    // brings that point back into the loop: 3 + 2 + 0.2 = 5.2 in a clip of 4 seconds is sampled at
    // 1.2.
    EXPECT_GT(brightness(hotAt + hot / 2.0f), 4.0f * brightness(std::fmod(hotAt + hot + 0.2f, clip->length)));
}

TEST_F(PathContentTest, RealBlocksShiverFallAndGoBackToThePool) {
    // The theme has to be in the registry before the run starts, because the run lays its first
    // blocks from there.
    UseTheme("forest");
    StartRun(8);
    BlockComponent* first = path->GetBlockComponent({0, 0});
    ASSERT_NE(first, nullptr);
    const GameObject* templ = Pool().TemplateOf(&first->gameObject());
    ASSERT_NE(templ, nullptr);
    EXPECT_EQ(templ->name, "forest_block_dirt");
    const glm::vec3 rest = first->body->transform.position();
    first->StartCollapse(0.3f, 0.3f, true);
    // The waits are chosen to land inside each phase. 0.45 s is past the first 0.3 s and short of
    // 0.6 s, the two delays together, so the block is shivering; 0.3 s later, at 0.75 s, the fall
    // has begun.
    StepSeconds(app, 0.45);
    EXPECT_TRUE(first->animator->IsInState("shivering"));
    EXPECT_NE(first->body->transform.position(), rest) << "a shivering block moves";
    StepSeconds(app, 0.3);
    EXPECT_TRUE(first->animator->IsInState("collapse"));
    EXPECT_LT(first->body->transform.position().y, rest.y);
    StepSeconds(app, 1.0);
    EXPECT_EQ(path->GetBlockComponent({0, 0}), nullptr) << "the fall reported its end";
    // Taking the block off the path is only half of it; it also has to be back in the pool of the
    // template it came from.
    EXPECT_EQ(Pool().CountPooled(templ), 1u);
    EXPECT_TRUE(app.log().TakeNew().empty());

    // Back from the pool it rises into its rest pose at its new cell.
    BlockComponent* again = Pool().Spawn(prefabs->GetBlockPrefab(TerrainGid::dirt), path->pathContainer.Get(),
                                         glm::vec3(0.0f), kIdentity);
    // Spawning must hand out the very block that fell. Everything checked from here on is
    // therefore about clearing the state of its earlier life.
    ASSERT_EQ(again, first);
    // Given another shape and cell than before, so leftovers from the first use would show in its
    // pieces or its position.
    again->InitBlockComponent(BlockModel(40, BlockCategory::straight, Direction::up, PathDirection::turnleft, {3, 7}, 40),
                              true);
    // The animator takes up its new state during an update, so one frame has to pass before it can
    // be asked.
    StepFrames(app, 1);
    EXPECT_TRUE(again->animator->IsInState("start"));
    StepSeconds(app, 0.6);
    EXPECT_TRUE(again->animator->IsInState("idle"));
    // Compared with a small tolerance, since the pose comes out of animated floating-point values.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(again->body->transform.position(), Node(3, 7).WorldCenter(), 1e-4f)));
    EXPECT_TRUE(again->blockTop_turnleft->activeSelf());
    EXPECT_FALSE(again->blockTop_straight->activeSelf());
}

TEST_F(PathContentTest, RealMagmaHeatsUpBurnsAndCools) {
    UseTheme("volcano");
    BlockComponent* templ = prefabs->GetBlockPrefab(TerrainGid::magma);
    ASSERT_NE(templ, nullptr);
    BlockComponent* b = Pool().Spawn(templ, path->pathContainer.Get(), glm::vec3(0.0f), kIdentity);
    b->InitBlockComponent(BlockModel(30, BlockCategory::straight, Direction::up, PathDirection::straight, {2, 9}, 30),
                          true);
    path->AddBlockComponent(b);
    auto* magma = b->gameObject().GetComponentInChildren<MagmaComponent>();
    ASSERT_NE(magma, nullptr);
    ChampionComponent* champion = PlaceChampion({2, 9}, 3);
    // The shipped cycle starts cold and has to stay so for at least this first second, with the
    // champion already standing on the block.
    StepSeconds(app, 1.0);
    EXPECT_FALSE(magma->isHot);
    EXPECT_EQ(champion->currentHp, 3);
    bool wasHot = false;
    // Stops at the first hot frame, so the hp below is read right after a single burn. The limit
    // of 240 frames turns a clip that never heats into a failed check instead of an endless loop.
    for (int frame = 0; frame < 240 && !wasHot; ++frame) {
        StepFrames(app, 1);
        wasHot = magma->isHot;
    }
    ASSERT_TRUE(wasHot);
    // The shipped attack takes one point: 3 - 1 = 2.
    EXPECT_EQ(champion->currentHp, 2) << "heating burns the champion standing there";
    bool cooled = false;
    for (int frame = 0; frame < 240 && !cooled; ++frame) {
        StepFrames(app, 1);
        cooled = !magma->isHot;
    }
    EXPECT_TRUE(cooled);
    EXPECT_TRUE(app.log().TakeNew().empty());
}

TEST_F(PathContentTest, EveryThemeRunsAGeneratedPath) {
    for (const Theme* theme : themes) {
        SCOPED_TRACE(theme->themeId);
        UseTheme(theme->themeId);
        StartRun(13, true);
        Grow(120);
        // The same count is expected for each theme although all of them run on one path, so a new
        // run must not keep blocks of the run before.
        EXPECT_EQ(path->blockComponents.size(), 135u);
        // The template name carries both theme and terrain, so this finds a block left from the
        // theme before as well as one spawned for the wrong terrain.
        for (const BlockComponent* b : Blocks())
            EXPECT_EQ(Pool().TemplateOf(&b->gameObject())->name, theme->themeId + "_block_" +
                                                                      std::string(ToString(b->terrainGid)));
        // Other lines are let through; only a mention of blockDictionary, the look-up of blocks by
        // terrain, counts as a failure.
        const auto lines = app.log().TakeNew();
        for (const std::string& line : lines)
            EXPECT_EQ(line.find("blockDictionary"), std::string::npos) << line;
    }
}

TEST_F(PathContentTest, BlockSetFollowsTheLastChampionsTheme) {
    auto* repository = app.CreateObject("RepositoryManager")->AddComponent<RepositoryManager>();
    // Rows are put straight into the dictionary, so no database is needed. Two champions share a
    // theme and one differs, which lets the test switch champions both with and without a change
    // of theme.
    for (auto [id, theme] : {std::pair{"kobble", "forest"}, std::pair{"babarian", "forest"},
                             std::pair{"sorceress", "snow"}}) {
        ChampionModel row;
        row.championId = id;
        row.theme = theme;
        repository->championDictionary[id] = row;
    }
    auto* game = app.CreateObject("GameManager")->AddComponent<GameManager>();
    // Both the champion rows and the themes have to be in place before InitBlockPrefab, which goes
    // from the last champion played to its theme and from there to the blocks.
    FileThemes(*game);
    const auto blockNamed = [this](TerrainGid g) {
        const BlockComponent* b = prefabs->GetBlockPrefab(g);
        // A missing block becomes "none", so it shows up as a readable mismatch and not as a crash
        // on a null pointer.
        return b ? b->gameObject().name : std::string("none");
    };

    GameManager::SetLastPlayChampion("sorceress");
    prefabs->InitBlockPrefab();
    for (TerrainGid g : {TerrainGid::empty, TerrainGid::dirt, TerrainGid::water, TerrainGid::ice, TerrainGid::magma,
                         TerrainGid::turn, TerrainGid::finish})
        EXPECT_EQ(blockNamed(g), "snow_block_" + std::string(ToString(g)));

    // Another champion of the same theme keeps the very same templates.
    GameManager::SetLastPlayChampion("kobble");
    prefabs->InitBlockPrefab();
    const BlockComponent* forestDirt = prefabs->GetBlockPrefab(TerrainGid::dirt);
    GameManager::SetLastPlayChampion("babarian");
    prefabs->InitBlockPrefab();
    // Compares pointers and not names: a second copy of the template would have the same name but
    // would not match the pools made from the first.
    EXPECT_EQ(prefabs->GetBlockPrefab(TerrainGid::dirt), forestDirt);
    EXPECT_EQ(blockNamed(TerrainGid::magma), "forest_block_magma");

    // A champion the catalogue does not know builds with kobble's theme.
    GameManager::SetLastPlayChampion("sorceress");
    // Switches to snow on purpose. Without this step the forest blocks found below could simply be
    // those left over from the champion before.
    prefabs->InitBlockPrefab();
    GameManager::SetLastPlayChampion("nobody");
    prefabs->InitBlockPrefab();
    EXPECT_EQ(blockNamed(TerrainGid::ice), "forest_block_ice");
    // After five calls the list still holds seven blocks, so each call replaces the set; adding to
    // it would have made 35.
    EXPECT_EQ(prefabs->blocks.size(), 7u);
}

TEST(ThemeFile, ProblemsNameTheFile) {
    // Each text has one fault, and the message must name the file first and then the place inside
    // it. List positions count from zero, so the 3 after "a" is blockList[1]. For the text that
    // breaks off, only the file name is expected, as the rest is the JSON parser's own wording.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {R"({"backgroundColor": "#FFFFFF"})", "themes/bad.json: missing \"themeId\""},
        {R"({"themeId": "x", "colour": 1})", "themes/bad.json: unknown key \"colour\""},
        {R"({"themeId": "x", "backgroundColor": "blue-ish"})", "themes/bad.json: backgroundColor: "},
        {R"({"themeId": "x", "blockList": ["a", 3]})", "themes/bad.json: blockList[1]: "},
        {R"({"themeId": "x", "materials": {"m": {"glossiness": "high"}}})", "themes/bad.json: materials.m.glossiness: "},
        {R"({"themeId": )", "themes/bad.json: "},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseTheme(c.text, "themes/bad.json", error)) << c.text;
        // Searching backwards from position 0 can only match at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
    }
}

TEST(ThemeFile, ReadsEveryFieldAndAddsItsMaterials) {
    std::string error;
    const auto theme = ParseTheme(R"({"themeId": "mint", "backgroundColor": "#102030",
        "blockList": ["a", "b"], "mesh": "cube", "material": "mint_particle",
        "materials": {"mint_particle": {"color": "#FF000080", "transparent": true, "glossiness": 0.5}}})",
                                  "themes/mint.json", error);
    ASSERT_TRUE(theme) << error;
    EXPECT_EQ(theme->themeId, "mint");
    // Six digits carry no alpha, and the result equals FromBytes called with three values, so both
    // use the same default for it.
    EXPECT_EQ(theme->backgroundColor, Color::FromBytes(0x10, 0x20, 0x30));
    EXPECT_EQ(theme->blockList, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(theme->mesh, "cube");
    // Parsing has a side effect: the materials of the theme are added to the shared store, where
    // they are found by bare name and not through the theme.
    const MaterialPtr m = FindMaterial("mint_particle");
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->transparent);
    EXPECT_FLOAT_EQ(m->glossiness, 0.5f);
    // The last pair of the eight digits is the alpha, so 80 is read as hexadecimal 0x80, or 128 of
    // 255.
    EXPECT_EQ(m->color, Color::FromBytes(255, 0, 0, 0x80));
}

}  // namespace
}  // namespace tw::test
