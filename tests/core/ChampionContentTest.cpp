// Every champion of the catalogue ships as a template with a voxel figure, sounds the mixer
// knows, and animations that keep pace with its moves and show each way of dying.
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <filesystem>
#include <memory>
#include <set>

#include "core/ChampionFixture.h"
#include "core/ChampionSetup.h"
#include "platform/animation/AnimationComponents.h"
#include "platform/graphics/VoxelModel.h"
#include "platform/physics/TriggerVolume.h"
#include "platform/template/ComponentRegistry.h"
#include "platform/template/TemplateLibrary.h"
#include "ui/ChampionPreview.h"

namespace tw::test {
namespace {

namespace fs = std::filesystem;

const fs::path kAssets = TW_TEST_BUILD_DIR "/assets";

// Every row of the shipped catalogue, retired ones too.
std::vector<ChampionModel> Catalogue() {
    std::vector<ChampionModel> rows;
    // Opened read-only, so a test cannot change the catalogue it checks.
    SQLite::Database db((kAssets / "tumblewalk.db").string(), SQLite::OPEN_READONLY);
    // The column order here is what the indexes 0 to 4 below rely on; change both together.
    SQLite::Statement q(db, "SELECT championId, startingHp, maxHp, speed, step FROM champion");
    while (q.executeStep()) {
        ChampionModel m;
        m.championId = q.getColumn(0).getString();
        m.startingHp = q.getColumn(1).getInt();
        m.maxHp = q.getColumn(2).getInt();
        m.speed = q.getColumn(3).getInt();
        m.step = q.getColumn(4).getInt();
        rows.push_back(m);
    }
    return rows;
}

// Adds the shipped templates and catalogue to the bare play scene. The fixture's own made-up
// champion stays in that scene beside those spawned here.
class ChampionContent : public ChampionScene {
protected:
    void SetUp() override {
        ChampionScene::SetUp();
        // Component types are registered before the folder is loaded, because the templates name
        // their components by these strings.
        RegisterAnimationComponentTypes();
        RegisterComponentType<MeshRenderer>("MeshRenderer");
        RegisterComponentType<ParticleSystem>("ParticleSystem");
        RegisterComponentType<TriggerVolume>("TriggerVolume");  // arrows meet champions through it
        RegisterChampionComponentTypes();
        library = std::make_unique<TemplateLibrary>(app);
        library->LoadFolder("templates/champions");
        catalogue = Catalogue();
        // Real rows join the made-up one in the repository, so a spawned champion's id has an
        // entry there.
        for (const ChampionModel& row : catalogue) RepositoryManager::Instance()->championDictionary[row.championId] = row;
    }

    // The template whose champion has this id, or null.
    GameObject* TemplateOf(const std::string& id) const {
        // Templates without a champion component are passed over; if two carried the same id, the
        // first in the order of the names would win.
        for (const std::string& name : library->Names())
            if (const auto* c = library->Get(name)->GetComponent<ChampionComponent>())
                if (c->championId == id) return library->Get(name);
        return nullptr;
    }

    // A live champion of that id standing on (0,0), as the run controller makes it.
    ChampionComponent* Spawn(const std::string& id) {
        GameObject* t = TemplateOf(id);
        if (!t) return nullptr;
        auto* c = app.Instantiate(*t)->GetComponent<ChampionComponent>();
        // The run controller is pointed at the new champion before it is initialised, in place of
        // the fixture's one.
        pm->champion = c;
        c->InitChampionComponent(Node(0, 0), Direction::right);
        StepFrames(app, 2);
        return c;
    }

    // Runs the animator for this many seconds of game time, frame by frame.
    void Play(double seconds) {
        // Rounds up to whole frames, so the animation gets at least the time asked for.
        for (double t = 0.0; t < seconds; t += kFrame) StepFrames(app, 1);
    }

    // As a member of the derived class it is destroyed before the base's app, which it was built
    // on.
    std::unique_ptr<TemplateLibrary> library;
    std::vector<ChampionModel> catalogue;
};

TEST_F(ChampionContent, TheTemplatesLoadCleanly) {
    EXPECT_EQ(library->problems(), 0u);
    // Also guards the loops of the other tests, which would pass without checking anything if the
    // catalogue were empty.
    EXPECT_GE(catalogue.size(), 20u);
}

// The menus show each champion through a preview of its own: the same figure, turned to face
// the stage cameras, re-skinned by the three looks and scaled by the focus.
TEST_F(ChampionContent, EveryChampionHasAPreviewOfItsOwnFigure) {
    RegisterComponentType<ChampionPreview>("ChampionPreview");
    TemplateLibrary previews(app);
    previews.LoadFolder("templates/previews");
    EXPECT_EQ(previews.problems(), 0u);
    // Indexed by champion id. Previews with an empty id are left out, and a later preview with the
    // same id would replace an earlier one.
    std::map<std::string, const ChampionPreview*> byId;
    for (const std::string& name : previews.Names())
        if (const auto* p = previews.Get(name)->GetComponent<ChampionPreview>(); p && !p->championId.empty())
            byId[p->championId] = p;
    for (const ChampionModel& row : catalogue) {
        SCOPED_TRACE(row.championId);
        // Must come before the lookup below: indexing a missing id would insert a null pointer,
        // which is then dereferenced.
        ASSERT_TRUE(byId.count(row.championId));
        const ChampionPreview& preview = *byId[row.championId];
        ASSERT_TRUE(preview.body);
        // The absolute value accepts 180 and -180 degrees, which are the same turn.
        EXPECT_NEAR(std::abs(preview.body->transform.localEulerAngles().y), 180.0f, 0.01f);
        ASSERT_EQ(preview.championRenderer.size(), 1u);
        ASSERT_TRUE(preview.championRenderer[0]);
        const auto* figure = TemplateOf(row.championId)->GetComponent<ChampionComponent>();
        // Comparing the mesh names ties the menu's figure to the one used in play; changing the
        // mesh in one template alone fails here.
        EXPECT_EQ(preview.championRenderer[0]->mesh, figure->bodyRenderer[0]->mesh);
        for (const std::string& look : {preview.haveMaterial, preview.notHaveMaterial, preview.hiddenMaterial})
            EXPECT_FALSE(look.empty());
        ASSERT_TRUE(preview.animator);
        EXPECT_FALSE(preview.animator->controller.empty());
    }
}

TEST_F(ChampionContent, EveryChampionHasAFigureOfTheRightSizeAndKnownSounds) {
    for (const ChampionModel& row : catalogue) {
        SCOPED_TRACE(row.championId);
        GameObject* t = TemplateOf(row.championId);
        ASSERT_NE(t, nullptr);
        const auto* c = t->GetComponent<ChampionComponent>();
        EXPECT_TRUE(c->body);
        ASSERT_TRUE(c->animator);
        EXPECT_FALSE(c->animator->controller.empty());
        EXPECT_TRUE(c->explosionEffect);
        EXPECT_TRUE(c->burnEffect);
        ASSERT_FALSE(c->bodyRenderer.empty());
        for (const Ref<MeshRenderer>& r : c->bodyRenderer) {
            ASSERT_TRUE(r);
            std::string error;
            const auto model = VoxelModel::Load((kAssets / r->mesh).string(), error);
            ASSERT_TRUE(model) << error;
            // About 0.8 units tall and standing on one block.
            const float s = model->voxelSize;
            // Sizes are in voxels, so they are scaled to units first: 16 voxels of 0.05 give 0.8,
            // inside the range of 0.6 to 0.9.
            EXPECT_GE(model->height * s, 0.6f);
            EXPECT_LE(model->height * s, 0.9f);
            EXPECT_LE(model->width * s, 1.0f);
            EXPECT_LE(model->depth * s, 1.0f);
            // Anchored at the bottom, the figure stands on its origin instead of sinking into the
            // block.
            EXPECT_EQ(model->anchor, VoxelAnchor::bottom);
        }
        for (const std::string& sound : {c->stepSfx, c->jumpSfx, c->slipSfx, c->damageSfx, c->deadSfx}) {
            // An empty name is allowed and means the champion has no sound for that action; a name
            // that is given must have its file.
            if (!sound.empty()) {
                EXPECT_TRUE(fs::exists(kAssets / "sounds" / (sound + ".json"))) << sound;
            }
        }
    }
}

TEST_F(ChampionContent, EveryFigureIsItsOwn) {
    std::set<std::string> meshes;
    for (const ChampionModel& row : catalogue) {
        GameObject* t = TemplateOf(row.championId);
        ASSERT_NE(t, nullptr) << row.championId;
        const std::string mesh = t->GetComponent<ChampionComponent>()->bodyRenderer.at(0)->mesh;
        // Inserting a mesh already in the set reports false, so the message names the second
        // champion to use it. Only the first renderer is compared.
        EXPECT_TRUE(meshes.insert(mesh).second) << row.championId << " shares " << mesh;
    }
}

// A step's animation lasts one move and a jump's one and a half, whatever the champion's speed.
TEST_F(ChampionContent, StepsAndJumpsKeepPaceWithTheMove) {
    for (const ChampionModel& row : catalogue) {
        SCOPED_TRACE(row.championId);
        ChampionComponent* c = Spawn(row.championId);
        ASSERT_NE(c, nullptr);
        Animator& a = *c->animator;
        const float walk = c->championMoveDuration();
        // With a move of 0.18 s, the step should last 0.18 s and the jump 0.27 s.
        for (const auto& [trigger, moves] : {std::pair<std::string, float>{"step", 1.0f}, {"jump", 1.5f}}) {
            c->SetTriggerToAnimator(trigger);
            int frames = 0;
            // One frame runs before the state is looked at, since the animator may still be in
            // idle right after the trigger. The cap of 120 frames ends the loop if idle never
            // returns, and the duration check then fails.
            do {
                StepFrames(app, 1);
                ++frames;
            } while (a.CurrentStateName() != "idle" && frames < 120);
            // Time is counted in whole frames, so an exact match is not possible: 0.18 s is 10.8
            // frames and is measured as 11 or so.
            EXPECT_NEAR(frames * kFrame, walk * moves, 1.5f * kFrame) << trigger;
        }
        app.Destroy(&c->gameObject());
    }
}

TEST_F(ChampionContent, BothLegsStep) {
    ChampionComponent* c = Spawn("kobble");
    ASSERT_NE(c, nullptr);
    std::set<std::string> states;
    for (int i = 0; i < 2; ++i) {
        c->isLeftLeg = i == 0;
        c->animator->SetBool("isLeftLeg", c->isLeftLeg);
        // The second trigger comes one frame after the first, so the animator has to take it
        // without waiting for the first step to play out.
        c->SetTriggerToAnimator("step");
        StepFrames(app, 1);
        states.insert(c->animator->CurrentStateName());
    }
    // Two different state names show that the leg flag picks the animation; the names themselves
    // do not matter.
    EXPECT_EQ(states.size(), 2u);
}

// Each way of dying leaves its own picture: gone in a puff, burnt black, or fallen away.
TEST_F(ChampionContent, EachDeathLooksItsOwnAndAContinueRestoresTheFigure) {
    for (const ChampionModel& row : catalogue) {
        SCOPED_TRACE(row.championId);
        ChampionComponent* c = Spawn(row.championId);
        ASSERT_NE(c, nullptr);
        // The death animations scale the object that holds the renderer, so the checks read that
        // one and not the champion's root.
        GameObject* model = &c->bodyRenderer.at(0)->gameObject();

        c->SetTriggerToAnimator("dead_explosion");
        Play(0.7);
        EXPECT_LT(model->transform.localScale.y, 0.05f);
        // This search covers the whole scene, so particles left by an earlier champion would
        // satisfy it too; that is why each one is destroyed at the end of its turn.
        EXPECT_FALSE(app.FindObjectsOfType<ParticleSystem>().empty());

        // The figure has to be restored before the next death, or the burn would start from one
        // already shrunk to nothing.
        c->SetTriggerToAnimator("continue");
        Play(0.7);
        EXPECT_NEAR(model->transform.localScale.y, 1.0f, 0.05f);
        // Compares the material itself, not a look-alike: the figure must be back on the shared
        // original.
        EXPECT_EQ(c->bodyRenderer.at(0)->GetSharedMaterial(), FindMaterial(c->originalMaterial));

        c->SetTriggerToAnimator("dead_burn");
        Play(1.5);
        EXPECT_EQ(c->bodyRenderer.at(0)->GetSharedMaterial()->name, "champion_black");
        EXPECT_LT(model->transform.localScale.y, 0.5f);

        c->SetTriggerToAnimator("continue");
        Play(0.7);
        // The fall comes last because nothing after it needs the figure back in place.
        c->SetTriggerToAnimator("dead_drop");
        Play(1.6);
        EXPECT_LT(model->transform.position().y, -2.0f);
        app.Destroy(&c->gameObject());
        // Destruction takes effect at the end of a frame, so one is run before the next champion
        // is spawned.
        StepFrames(app, 1);
    }
    // Every track found its target and every event an operation.
    for (const std::string& line : app.log().Lines()) EXPECT_EQ(line.find("Animator on"), std::string::npos) << line;
}

TEST_F(ChampionContent, TheBlinkAndTheBurntLookDifferFromTheFigure) {
    // Makes sure the champion materials exist before they are looked up by name.
    EnsureChampionMaterials();
    const MaterialPtr figure = FindMaterial("champion_original");
    const MaterialPtr blink = FindMaterial("champion_damaged");
    const MaterialPtr burnt = FindMaterial("champion_black");
    // Stops here if a lookup failed, as the lines below dereference all three.
    ASSERT_TRUE(figure && blink && burnt);
    EXPECT_TRUE(figure->useVertexColors);
    EXPECT_FALSE(blink->useVertexColors);  // a flat flash over the whole figure
    EXPECT_FALSE(burnt->useVertexColors);
    // Both looks are flat, so colour is what tells a damaged champion from a burnt one.
    EXPECT_NE(blink->color, burnt->color);
}

}  // namespace
}  // namespace tw::test
