#pragma once
// The champion roster: a row of every catalogue champion's figure that the player swipes
// under a camera, the focused one enlarged with its name, description, hearts and speed.
// An owned champion can be chosen for the next runs (or "random" for a random owned one each
// run) and shared as a picture; one not owned can be bought with gems when it is for sale.
// Opened from the title (`from` main) or the game-over panel (`from` gameover) and back
// there; a purchase hands over to the obtain panel.
//
// The row stands at z = 1000 (champion i at x = i); the rig championCameraTransform moves
// along x and carries the row's camera and container_focus, which holds the enlarged figure.
// The share picture poses a figure under container_share for shareCamera, whose render
// texture is written as "sharecam.png" with the caption shareMessage drawn into it.
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "core/PlayManager.h"
#include "platform/scene/Color.h"
#include "platform/scene/Component.h"
#include "ui/ChampionPreview.h"
#include "ui/UIManager.h"

namespace tw {

class Animator;
class Button;
class Camera;
class Image;
class Text;

class ChampionPanel final : public ComponentT<ChampionPanel> {
public:
    Ref<Button> button_back;
    Ref<Button> button_randomselect;
    Ref<Button> button_select;
    Ref<Button> button_inapp;
    Ref<Button> button_locked;
    Ref<Button> button_buy;
    Ref<Button> button_gotcha;
    Ref<Button> button_share;
    Ref<Text> text_price;
    Ref<Image> image_price;
    Ref<Animator> animator;
    PlaySceneState from = PlaySceneState::main;
    Ref<Text> text_championcounter;
    Ref<Text> text_championname;
    Ref<GameObject> wrapper_championdescription;
    Ref<Text> text_championndescription;
    Ref<GameObject> container;
    bool isChampionPanelOpened = false;
    Color color_enablebuttonbg{0.18f, 0.48f, 0.94f, 1.0f};
    Color color_disablebuttonbg{0.72f, 0.69f, 0.76f, 1.0f};
    Ref<Text> text_coin;
    Ref<Text> text_gem;
    Ref<GameObject> container_heart;
    Ref<GameObject> heartSlotPrefab;
    std::vector<Ref<HeartSlot>> hearts;
    Ref<GameObject> container_speed;
    Ref<GameObject> speedPrefab;
    Ref<Camera> shareCamera;
    bool hasShareTexture = false;
    std::string deathTexture;  // render texture of shareCamera
    std::string shareCamfilePath;
    Ref<Text> shareMessage;
    Ref<GameObject> container_share;
    std::vector<Ref<ChampionPreview>> champions;
    Ref<GameObject> championCameraTransform;
    Ref<ChampionPreview> focusedChampionPreview;
    Ref<GameObject> container_focus;
    Ref<GameObject> container_champion;
    int currentChampionIndex = 0;
    std::string currentChampionId;
    float cameraPosition = 0.0f;
    glm::vec3 mouseDownPosition{0.0f};
    glm::vec3 beforeMousePosition{0.0f};
    bool isMouseDown = false;
    float screenWidth = 790.0f;
    float unitCountPerWidthOnPhone = 4.0f;
    float unitCountPerWidthOnTablet = 5.0f;
    SequenceHandle animateChampionCamera;

    void OpenChampionPanel(PlaySceneState openedFrom, const std::string& championId);
    void CloseChampionPanel();
    void OnBackButtonClick();
    void OnSelectButtonClick(bool isRandom);
    void OnBuyButtonClick(const std::string& championId);
    void OnShareButtonClick(const std::string& championId);
    void CaptureShareCamera(const std::string& championId);
    void MakeChampions();
    void OnChampionIndexChange(int championIndex, bool withSound);
    void AnimateChampionCamera(glm::vec3 targetCameraPosition, float duration);
    // Moves the row by steps champions (negative: to the left), stopping at its ends.
    void Browse(int steps);

    // The row slot a camera x position shows: clamped to the row, halves to the even slot.
    static int SlotAt(float cameraX, int count);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void VisitFields(FieldVisitor& v) override;

private:
    void Drag(glm::vec3 pointer);
    void Release();
    void SetRowCamera(bool on);
    void InstallShareCaption();
    void RegisterDump();
    Sequence OpenHelper();
    Sequence AnimateChampionCameraHelper(glm::vec3 target, float duration);
    Sequence ShareSequence(std::string championId);
    PlayManagerLink pm_;
};

}  // namespace tw
