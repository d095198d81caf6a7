#pragma once
// The gacha machine: for the draw price in coins the player draws one of the four champions
// on show. A champion not owned yet joins the roster; a duplicate brings nothing. The draw
// plays the machine's animation and sound, then hands the result to the obtain panel.
#include <string>
#include <string_view>
#include <vector>

#include "core/PlayManager.h"
#include "data/ChampionModel.h"
#include "platform/scene/Color.h"
#include "platform/scene/Component.h"

namespace tw {

class Animator;
class Button;
class Image;
class Text;

enum class GachaPanelState { ladder = 0, result = 1 };
const std::vector<std::string_view>& GachaPanelStateNames();

class GotchaPanel final : public ComponentT<GotchaPanel> {
public:
    Ref<Button> button_back;
    PlaySceneState from = PlaySceneState::main;
    GachaPanelState gachaPanelState = GachaPanelState::ladder;
    Ref<Animator> animator;
    Color color_enablebuttonbg{1.0f, 0.78f, 0.0f, 1.0f};
    Color color_disablebuttonbg{0.55f, 0.55f, 0.6f, 1.0f};
    Ref<Text> text_coin;
    Ref<Text> text_gem;
    Ref<GameObject> container_champion;
    std::vector<ChampionModel> candidates;
    Ref<Animator> animator_ladder;
    Ref<Animator> animator_gotchacontainer;
    bool isGachaAnimation = false;
    Ref<Button> button_gacha;
    Ref<Image> image_gacha;
    Ref<Text> text_gacha;
    Ref<Animator> animator_gacha;
    Ref<Animator> animator_gachamachine;

    // The argument is there for the callers' sake; the machine offers its own candidates.
    void OpenGachaPanel(PlaySceneState openedFrom, const std::string& championId);
    void InitGachaPanel();
    void OnGachaButtonClick();
    void OnBackButtonClick();
    void CloseGachaPanel();

    void Awake() override;
    void OnDestroy() override;
    void VisitFields(FieldVisitor& v) override;

private:
    void BuildCandidates();
    Sequence DrawSequence();
    void ShowButtons(bool show);
    void RegisterDump();
    PlayManagerLink pm_;
};

// Where the preview of candidate i stands: in a row far from the path, where only the
// machine's own camera sees it.
glm::vec3 GachaCandidatePosition(int index);

}  // namespace tw
