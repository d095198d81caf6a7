#pragma once
// The ladder lottery of the free gift: four prizes dealt at random to the ladder's ends, a
// curtain over a ladder drawn at random, and the coin traced from the start the player picks
// down to the prize it pays. It shares the gift clock with the game-over panel's advert gift
// and hands back to the game-over panel.
//
// The component sits on the ladder's own object, so the ladder clips' "LadderResult(N)"
// events reach it when the traced coin arrives at end N.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/PlayManager.h"
#include "platform/scene/Color.h"
#include "platform/scene/Component.h"

namespace tw {

class Animator;
class Button;
class Text;

class GiftPanel final : public ComponentT<GiftPanel> {
public:
    Ref<Button> button_back;
    Ref<Animator> animator;
    std::vector<Ref<Button>> button_choice;
    std::vector<Ref<GameObject>> updowneffect;
    std::vector<Ref<GameObject>> outline;
    Ref<Button> button_shuffle;
    std::vector<Ref<Text>> text_candidate;
    Color color_enablebuttonbg{1.0f, 0.78f, 0.0f, 1.0f};
    Color color_disablebuttonbg{0.79f, 0.76f, 0.83f, 1.0f};
    Ref<Text> text_coin;
    std::vector<int> candidates{0, 50, 100, 200};
    Ref<Animator> animator_ladder;
    Ref<Animator> animator_curtain;
    Ref<Animator> animator_giftcontainer;
    bool isLadderAnimation = false;
    Ref<Text> text_curtain;

    void OpenGiftPanel();
    void InitGiftPanel();
    void CloseGiftPanel();
    void LadderResult(int value);
    void OnShuffleButtonClick();
    void OnGiftSelect(int value);
    // Back to the game-over panel, its menu, offers and the HUD's top bar.
    void OnBackButtonClick();
    // The device back key: the same as the back button, while that button is there.
    void OnBackKey();

    void Awake() override;
    void VisitFields(FieldVisitor& v) override;
    bool Call(std::string_view operation) override;

private:
    Sequence TraceSequence(int value);
    PlayManagerLink pm_;
};

// The curtain's text: "Check your luck", with the minutes left while the gift is not ready.
std::string CurtainText(long long elapsedSeconds, int giftTime);
// The ladder end of an animation event "LadderResult(N)", or none for any other name.
std::optional<int> LadderResultEnd(std::string_view operation);

}  // namespace tw
