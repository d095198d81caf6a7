/*
 * Fills a fixed set of row widgets from one score table and marks the player's best entry. The tab
 * buttons and OpenLeaderboardPanel all go through ShowLeaderboard, which stores the board id first
 * because Fill and MarkTab both read it. The tabs take their board ids from GPGSManager, while the
 * scores come from the app's game service.
 */
#include "ui/LeaderboardPanel.h"

#include "data/DBManager.h"
#include "data/DailyAttempt.h"
#include "data/RepositoryManager.h"
#include "platform/app/App.h"
#include "platform/ui/Graphic.h"
#include "services/GPGSManager.h"
#include "ui/WidgetHelpers.h"

namespace tw {

namespace {
std::string ChampionName(const std::string& championId) {
    if (const RepositoryManager* repository = RepositoryManager::Instance())
        if (const auto row = repository->GetChampionData(championId)) return row->name;
    return championId;
}

// The id is worked out at each call from the current date, so a press after midnight asks for the
// new day's table.
std::string TodaysDailyBoard() {
    const GPGSManager* service = GPGSManager::Instance();
    return service ? service->DailyLeaderboard(LocalDateText(DBManager::Now().time_since_epoch().count())) : std::string();
}
std::string TopBoard() {
    const GPGSManager* service = GPGSManager::Instance();
    return service ? service->leaderboard_top_score : std::string();
}
}  // namespace

void LeaderboardPanel::Awake() {
    // This override replaces the base's Awake, so the base setup has to be called by hand.
    ServiceScreen::Awake();
    OnClick(button_top, this, [](LeaderboardPanel& p) { p.ShowLeaderboard(TopBoard()); });
    OnClick(button_daily, this, [](LeaderboardPanel& p) { p.ShowLeaderboard(TodaysDailyBoard()); });
}

void LeaderboardPanel::OpenLeaderboardPanel(const std::string& leaderboardId) {
    ShowLeaderboard(leaderboardId);
    Open();
}

void LeaderboardPanel::ShowLeaderboard(const std::string& leaderboardId) {
    leaderboard = leaderboardId;
    Fill();
    MarkTab();
}

void LeaderboardPanel::MarkTab() {
    // Whatever is not the top board counts as daily, so an earlier day's id marks the daily tab
    // too.
    const bool daily = leaderboard != TopBoard();
    SetButtonColor(button_top, daily ? color_tab : color_tabselected);
    SetButtonColor(button_daily, daily ? color_tabselected : color_tab);
}

void LeaderboardPanel::Fill() {
    GameServiceBackend& service = App::Current().gameService();
    const auto scores = service.LoadScores(leaderboard, static_cast<int>(panel_row.size()));
    const std::string me = service.PlayerName();
    bestRow = -1;
    for (std::size_t i = 0; i < panel_row.size(); ++i) {
        // No result or too few scores switches the spare rows off: with ten rows and three scores,
        // rows 3 to 9 are hidden.
        const bool used = scores && i < scores->size();
        if (panel_row[i]) panel_row[i]->SetActive(used);
        if (!used) continue;
        const LeaderboardScore& s = (*scores)[i];
        // Only the first match is marked, which is the player's best because the scores come best
        // first; a player at indexes 1 and 4 gets bestRow 1. An empty name matches nobody.
        const bool best = bestRow < 0 && !me.empty() && s.player == me;
        if (best) bestRow = static_cast<int>(i);
        SetAt(text_rank, i, std::to_string(i + 1));
        SetAt(text_score, i, std::to_string(s.value));
        SetAt(text_champion, i, ChampionName(s.tag));
        SetAt(text_date, i, s.date.substr(0, 10));
        // Set in both cases, as the widgets are reused and may still carry the highlight of the
        // table shown before.
        if (Image* bg = At(image_row, i)) bg->color = best ? color_best : color_row;
        if (GameObject* label = At(label_best, i)) label->SetActive(best);
    }
    if (!scores) SetMessage(kOffline);
    else if (scores->empty() && leaderboard != TopBoard()) SetMessage("No daily run yet today.\nPlay Daily to set the first score!");
    else if (scores->empty()) SetMessage("No scores yet.\nFinish a run to set the first one!");
    else SetMessage("");
}

void LeaderboardPanel::VisitFields(FieldVisitor& v) {
    VisitScreenFields(v);
    v.Field("leaderboard", leaderboard);
    v.Field("button_top", button_top);
    v.Field("button_daily", button_daily);
    v.Field("color_tab", color_tab);
    v.Field("color_tabselected", color_tabselected);
    v.List("panel_row", panel_row);
    v.List("image_row", image_row);
    v.List("text_rank", text_rank);
    v.List("text_score", text_score);
    v.List("text_champion", text_champion);
    v.List("text_date", text_date);
    v.List("label_best", label_best);
    v.Field("color_row", color_row);
    v.Field("color_best", color_best);
    v.Field("bestRow", bestRow);
}

}  // namespace tw
