#pragma once
// The desktop's rewarded advert: an panel_overlay that shows off something of the game itself (a
// champion the player does not own yet, or the gacha machine) for a few seconds with a
// countdown. After a moment a skip button appears; skipping ends the advert `skipped`,
// watching to the end `finished`. It plays on unscaled time: the game clock stands still
// meanwhile.
#include <functional>
#include <string>

#include "platform/scene/Color.h"
#include "platform/scene/Component.h"
#include "platform/services/Advertising.h"

namespace tw {

class Button;
class Image;
class MeshRenderer;
class RectTransform;
class Text;

class HouseAdvertPanel final : public ComponentT<HouseAdvertPanel> {
public:
    float length = 5.0f;     // unscaled seconds
    float skipAfter = 2.0f;  // the skip button appears after this long
    bool isShowing = false;
    std::string zone;
    int advertCount = 0;     // adverts shown this session; they take turns at what they show
    Ref<GameObject> panel_overlay;
    Ref<Text> text_countdown;
    Ref<Text> text_title;
    Ref<Text> text_body;
    Ref<Image> image_picture;
    std::string sprite_champion;  // the stage camera's render texture
    std::string sprite_gacha;
    Color color_gacha{0.48f, 0.36f, 0.77f, 1.0f};  // the machine's picture is a tinted silhouette
    Ref<RectTransform> progress_fill;
    Ref<Button> button_skip;
    Ref<GameObject> stage;        // the champion's little stage, far from the path
    Ref<MeshRenderer> stage_model;
    float stageTurnSpeed = 60.0f; // degrees per unscaled second

    // Starts the advert; done gets its result once.
    void Play(std::string advertZone, std::function<void(AdvertResult)> done);
    void Skip();
    float elapsed() const { return elapsed_; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void VisitFields(FieldVisitor& v) override;

private:
    // Picks what this advert shows; false when there is no champion left to show.
    bool ShowChampion();
    void ShowGacha();
    Sequence PlayHelper();
    void End(AdvertResult result);

    std::function<void(AdvertResult)> done_;
    SequenceHandle playing_;
    float elapsed_ = 0.0f;
};

}  // namespace tw
