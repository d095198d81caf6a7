#pragma once
// The local game service's leaderboard screen: the top scores, best first, each with its
// date and champion, the signed-in player's own best marked.
#include <string>
#include <vector>

#include "platform/scene/Color.h"
#include "ui/ServiceScreen.h"

namespace tw {

class Image;

class LeaderboardPanel final : public ComponentT<LeaderboardPanel, ServiceScreen> {
public:
    std::string leaderboard;
    // The all-time table and the table of today's daily run.
    Ref<Button> button_top;
    Ref<Button> button_daily;
    Color color_tab{1.0f, 1.0f, 1.0f, 1.0f};
    Color color_tabselected{1.0f, 0.78f, 0.0f, 1.0f};
    std::vector<Ref<GameObject>> panel_row;
    std::vector<Ref<Image>> image_row;
    std::vector<Ref<Text>> text_rank;
    std::vector<Ref<Text>> text_score;
    std::vector<Ref<Text>> text_champion;
    std::vector<Ref<Text>> text_date;
    std::vector<Ref<GameObject>> label_best;
    Color color_row{1.0f, 1.0f, 1.0f, 0.0f};
    Color color_best{1.0f, 0.78f, 0.0f, 0.35f};
    int bestRow = -1;  // the row of the player's own best, or -1

    void OpenLeaderboardPanel(const std::string& leaderboardId);
    // Shows another table in the open screen.
    void ShowLeaderboard(const std::string& leaderboardId);
    void Awake() override;
    void VisitFields(FieldVisitor& v) override;

private:
    void Fill();
    void MarkTab();
};

}  // namespace tw
