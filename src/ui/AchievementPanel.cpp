/*
 * Fills a fixed set of rows from two sources: the game's achievement list in DBManager and the
 * states kept by the game service. Fill() runs before the screen opens and joins the two by
 * achievement id. When the service gives no states, the rows are hidden and the offline message is
 * set.
 */
#include "ui/AchievementPanel.h"

#include <algorithm>

#include <fmt/format.h>

#include "data/DBManager.h"
#include "data/GameManager.h"
#include "data/PlayerManager.h"
#include "data/RepositoryManager.h"
#include "platform/app/App.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "services/AchievementManager.h"
#include "ui/WidgetHelpers.h"

namespace tw {

namespace {
// How far the player has come: runs started, or the best score of any mode.
int Counter(AchievementType type) {
    // Run achievements count the "playcount" statistic; the others take the highest best score
    // over the three modes, never below 0.
    if (type == AchievementType::run) {
        PlayerManager* player = PlayerManager::Instance();
        return player ? player->GetStatistic("playcount") : 0;
    }
    int best = 0;
    for (PlayMode mode : {PlayMode::campaign, PlayMode::infinity, PlayMode::test})
        best = std::max(best, GameManager::GetBestScore(mode));
    return best;
}

std::string Name(const AchievementModel& a) {
    return a.achievementType == AchievementType::run ? fmt::format("{} Runs", a.value)
                                                     : fmt::format("{} Points", a.value);
}

std::string Reward(const std::string& achievementId) {
    const std::string champion = AchievementManager::RewardChampion(achievementId);
    if (champion.empty()) return {};
    const RepositoryManager* repository = RepositoryManager::Instance();
    // Without a repository or a matching row the champion's id stands in for its name.
    const auto row = repository ? repository->GetChampionData(champion) : std::nullopt;
    return " · earns " + (row ? row->name : champion);
}
}  // namespace

void AchievementPanel::OpenAchievementPanel() {
    Fill();
    Open();
}

void AchievementPanel::Fill() {
    const auto states = App::Current().gameService().LoadAchievements();
    DBManager* db = DBManager::Instance();
    // The list is left empty when states is missing, so the loop below never reaches the lines
    // that dereference it.
    const std::vector<AchievementModel> all = db && states ? db->GetAchievements() : std::vector<AchievementModel>{};
    for (std::size_t i = 0; i < panel_row.size(); ++i) {
        const bool used = i < all.size();
        if (panel_row[i]) panel_row[i]->SetActive(used);
        if (!used) continue;
        const AchievementModel& a = all[i];
        const auto state = std::find_if(states->begin(), states->end(),
                                        [&](const AchievementStatus& s) { return s.id == a.achievementId; });
        const bool unlocked = state != states->end() && state->unlocked;
        // At least 1, because the bar's width below divides by it.
        const int target = std::max(1, a.value);
        // An unlocked achievement shows a full bar whatever the counter says. A locked one with
        // target 50 and counter 12 shows "12 / 50" and a fill of 0.24; a counter of 70 is held at
        // 50.
        const int reached = unlocked ? target : std::clamp(Counter(a.achievementType), 0, target);
        SetAt(text_name, i, Name(a));
        // The first ten characters of the stored date are shown, which drops the time of day.
        SetAt(text_state, i, (unlocked ? "Unlocked " + state->date.substr(0, 10) : std::string("Locked")) +
                                 Reward(a.achievementId));
        SetAt(text_progress, i, fmt::format("{} / {}", reached, target));
        if (RectTransform* fill = At(progress_fill, i)) fill->anchorMax.x = static_cast<float>(reached) / target;
        if (Image* bg = At(image_row, i)) bg->color = unlocked ? color_unlocked : color_locked;
    }
    SetMessage(states ? "" : kOffline);
}

void AchievementPanel::VisitFields(FieldVisitor& v) {
    VisitScreenFields(v);
    v.List("panel_row", panel_row);
    v.List("image_row", image_row);
    v.List("text_name", text_name);
    v.List("text_state", text_state);
    v.List("text_progress", text_progress);
    v.List("progress_fill", progress_fill);
    v.Field("color_locked", color_locked);
    v.Field("color_unlocked", color_unlocked);
}

}  // namespace tw
