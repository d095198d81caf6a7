// The gacha machine's window: the four candidates stand in a row far from the path, and a
// secret champion the player has not drawn yet shows only its hidden look.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "data/RepositoryManager.h"
#include "path/PrefabManager.h"
#include "platform/app/App.h"
#include "platform/animation/Animator.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "support/Frames.h"
#include "ui/ChampionPreview.h"
#include "ui/GotchaPanel.h"

namespace tw {
namespace {

// The id serves as the champion's id, as its dictionary key and as its preview's key, so ids must
// be unique. The two flags take all four combinations across the table, which lets one test tell
// "secret" apart from "not owned".
struct Row {
    const char* id;
    bool hidden;
    bool owned;
};

// Two champions not owned, so every drawable champion is on offer.
constexpr Row kCatalogue[] = {{"plain_owned", false, true},
                              {"secret_new", true, false},
                              {"secret_owned", true, true},
                              {"plain_new", false, false}};

// Builds a small world in its constructor: a catalogue, a preview template for each champion, and
// a panel wired to a container and a draw image. The tests then only open the panel, step a frame
// and read back what stands in the container.
class GotchaWindow : public ::testing::Test {
protected:
    // app is declared first among the members, so it is ready before this body creates objects in
    // it.
    GotchaWindow() : app(Config()) {
        repository = app.CreateObject("RepositoryManager")->AddComponent<RepositoryManager>();
        prefabs = app.CreateObject("PrefabManager")->AddComponent<PrefabManager>();
        // Each row must land in the list, the dictionary and the preview dictionary under the same
        // id. Owned rows also get a player record, which is what separates secret_owned from
        // secret_new.
        for (const Row& row : kCatalogue) {
            ChampionModel model;
            model.championId = row.id;
            model.isGachable = true;
            model.isHidden = row.hidden;
            repository->championList.push_back(model);
            repository->championDictionary[row.id] = model;
            if (row.owned) repository->AddPlayerChampionData(PlayerChampionModel(row.id, 0, 0), false);
            prefabs->championPreviewDictionary[row.id] = PreviewTemplate(row.id);
        }
        GameObject* root = app.CreateObject("GotchaPanel");
        panel = root->AddComponent<GotchaPanel>();
        panel->container_champion = app.CreateObject("candidates", root);
        panel->image_gacha = app.CreateObject("draw", root)->AddComponent<Image>();
        test::StepFrames(app, 1);
    }
    // Static because it runs in the constructor's initializer list, before app exists. The fixed
    // seed makes a draw that uses it repeatable from run to run.
    static AppConfig Config() {
        AppConfig c;
        c.dataDir = ::testing::TempDir() + "tw-gotcha";
        c.seed = 3;
        return c;
    }
    // The model starts out wearing haveMaterial, and its renderer is registered with the preview.
    GameObject* PreviewTemplate(const std::string& id) {
        GameObject* root = app.CreateTemplate("preview_" + id);
        auto* preview = root->AddComponent<ChampionPreview>();
        preview->championId = id;
        auto* renderer = app.CreateObject("model", root)->AddComponent<MeshRenderer>();
        renderer->materials = {preview->haveMaterial};
        preview->championRenderer.emplace_back(renderer);
        return root;
    }
    // The live previews in the window, by champion.
    std::map<std::string, ChampionPreview*> Shown() {
        std::map<std::string, ChampionPreview*> shown;
        GameObject* container = panel->container_champion.Get();
        // Children that are no longer alive are passed over, since a removed preview can still sit
        // in the container.
        for (std::size_t i = 0; i < container->childCount(); ++i)
            if (GameObject* child = container->GetChild(i); child->IsAlive())
                if (auto* preview = child->GetComponent<ChampionPreview>()) shown[preview->championId] = preview;
        return shown;
    }

    App app;
    RepositoryManager* repository = nullptr;
    PrefabManager* prefabs = nullptr;
    GotchaPanel* panel = nullptr;
};

TEST_F(GotchaWindow, TheCandidatesStandInARowAndOnlyAnUndrawnSecretIsHidden) {
    panel->OpenGachaPanel(PlaySceneState::main, {});
    test::StepFrames(app, 1);
    const auto shown = Shown();
    // Stops the test here if a champion is missing, because the at() lookups below throw on an
    // unknown id.
    ASSERT_EQ(shown.size(), 4u);
    ASSERT_EQ(panel->candidates.size(), 4u);
    for (std::size_t i = 0; i < panel->candidates.size(); ++i) {
        const ChampionPreview* preview = shown.at(panel->candidates[i].championId);
        const glm::vec3 at = preview->transform().position();
        // Position follows the index in candidates, not the catalogue: index 0 stands at x 0,
        // index 3 at 4.5.
        EXPECT_FLOAT_EQ(at.x, 1.5f * static_cast<float>(i)) << "in display order";
        EXPECT_FLOAT_EQ(at.y, 0.0f);
        EXPECT_FLOAT_EQ(at.z, 2000.0f);
    }
    // Only secret_new is both hidden and not owned, so it alone must look "hidden"; secret_owned
    // is a secret too but reads "have".
    for (const Row& row : kCatalogue)
        EXPECT_EQ(ChampionPreviewLook(*shown.at(row.id)), row.hidden && !row.owned ? "hidden" : "have") << row.id;
    EXPECT_EQ(panel->image_gacha->color, panel->color_disablebuttonbg) << "no wallet, no draw";
}

TEST_F(GotchaWindow, ASecretOnceDrawnShowsItsOwnLookTheNextTime) {
    panel->OpenGachaPanel(PlaySceneState::main, {});
    test::StepFrames(app, 1);
    // The record is added between the two openings, so the first set of previews was made while
    // the secret was still undrawn and only a rebuild can show the change.
    repository->AddPlayerChampionData(PlayerChampionModel("secret_new", 0, 0), false);
    panel->OpenGachaPanel(PlaySceneState::gameover, {});
    test::StepFrames(app, 1);
    const auto shown = Shown();
    ASSERT_EQ(shown.size(), 4u) << "the window is built anew";
    EXPECT_EQ(ChampionPreviewLook(*shown.at("secret_new")), "have");
}

}  // namespace
}  // namespace tw
