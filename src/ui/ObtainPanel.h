#pragma once
// The card that presents a champion just bought in the champion panel or drawn from the gacha
// machine: its figure, name and hearts, and whether it is new or a duplicate. From here the
// player plays with it at once, shares its picture, or goes back where the acquisition began.
//
//     obtainPanel->OpenObtainPanel(PlaySceneState::gacha, id, isNew);     // after a draw
//     obtainPanel->OpenObtainPanel(PlaySceneState::champion, id, true);   // after a purchase
//
// Back leads to the champion panel (opened again with its own origin) after a purchase and to
// the game-over panel after a draw; play restarts the run with the champion through the main
// panel's fade-in. The figure is a ChampionPreview under container_championresult, drawn by
// championCamera (switched on only while the card is up) into the card's picture.
#include <string>
#include <vector>

#include "core/PlayManager.h"
#include "platform/scene/Color.h"
#include "platform/scene/Component.h"
#include "ui/UIManager.h"

namespace tw {

class Animator;
class Button;
class Camera;
class Text;

class ObtainPanel final : public ComponentT<ObtainPanel> {
public:
    std::string championId;
    PlaySceneState from = PlaySceneState::main;
    Ref<Animator> animator;
    Ref<Button> button_back;
    Ref<Button> button_play;
    Ref<Button> button_share;
    Ref<Text> text_championname;
    Ref<Text> text_newchampion;
    Ref<GameObject> container_heart;
    Ref<GameObject> heartSlotPrefab;
    std::vector<Ref<HeartSlot>> hearts;
    Ref<GameObject> container_championresult;
    Ref<Text> text_coin;
    Ref<Text> text_gem;
    Ref<Camera> championCamera;
    // The "New!" / "Duplicated.." line's colour.
    Color color_new{1.0f, 0.78f, 0.0f, 1.0f};
    Color color_duplicate{0.55f, 0.52f, 0.6f, 1.0f};

    void OpenObtainPanel(PlaySceneState openedFrom, const std::string& id, bool isNewChampion);
    void CloseObtainPanel();
    void OnBackButtonClick();
    void OnPlayButtonClick(const std::string& id);
    void OnShareButtonClick(const std::string& id);

    void Awake() override;
    void OnDestroy() override;
    void VisitFields(FieldVisitor& v) override;

private:
    void ShowFigure();
    void RegisterDump();
    PlayManagerLink pm_;
};

}  // namespace tw
