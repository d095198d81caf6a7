#pragma once
// The local game service's achievement screen: every achievement of the game with its name,
// whether it is unlocked (and when), and how far the player has come towards it.
#include <vector>

#include "platform/scene/Color.h"
#include "ui/ServiceScreen.h"

namespace tw {

class Image;
class RectTransform;

class AchievementPanel final : public ComponentT<AchievementPanel, ServiceScreen> {
public:
    std::vector<Ref<GameObject>> panel_row;
    std::vector<Ref<Image>> image_row;
    std::vector<Ref<Text>> text_name;
    std::vector<Ref<Text>> text_state;
    std::vector<Ref<Text>> text_progress;
    std::vector<Ref<RectTransform>> progress_fill;
    Color color_locked{0.92f, 0.90f, 0.95f, 1.0f};
    Color color_unlocked{1.0f, 0.95f, 0.76f, 1.0f};

    void OpenAchievementPanel();
    void VisitFields(FieldVisitor& v) override;

private:
    void Fill();
};

}  // namespace tw
