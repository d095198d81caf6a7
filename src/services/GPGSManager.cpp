/*
 * Passes sign-in, scores, leaderboards and achievements to the app's game service through two
 * managers that share the helpers for reaching the service, tagging a score and recording an
 * achievement. GPGSManager needs Init before its board calls unless its board id is already set,
 * while GameCenterManager looks the id up on each call. They also differ in when an achievement
 * enters the player's data: after a confirmed report, or straight away.
 */
#include "services/GPGSManager.h"

#include "core/ChampionComponent.h"
#include "core/PlayManager.h"
#include "data/PlayerAchievementModel.h"
#include "data/PlayerManager.h"
#include "platform/app/App.h"
#include "platform/log/DevLog.h"
#include "services/GameServiceIds.h"

namespace tw {

namespace {

GameServiceBackend& Service() { return App::Current().gameService(); }

void RecordAchievement(const std::string& achievementId, double progress) {
    // Without a player nothing is recorded. The cast drops any fraction, so 99.9 becomes 99;
    // AchievementManager passes whole thresholds.
    if (PlayerManager* player = PlayerManager::Instance())
        player->AddPlayerAchievement(PlayerAchievementModel(achievementId, static_cast<int>(progress)));
}

// A score goes with the champion who ran it, so the leaderboard can show who it was.
std::string ScoreTag() {
    GameObject* controller = FindWithTag("PlayManager");
    const PlayManager* pm = controller ? controller->GetComponent<PlayManager>() : nullptr;
    // With no tagged object, or no PlayManager on it, the tag is empty and the score is still
    // reported.
    if (!pm) return {};
    // The champion object's own id comes first; the id kept by PlayManager serves when there is no
    // such object.
    return pm->champion ? pm->champion->championId : pm->championId;
}

void Ignore(bool) {}

}  // namespace

void GPGSManager::Init() {
    Log("GPGSManager.Init");
    if (leaderboard_top_score.empty()) leaderboard_top_score = ServiceIds().leaderboard_top_score;
}

bool GPGSManager::isSignedIn() const { return Service().IsSignedIn(); }

void GPGSManager::LoginGPGS() {
    Log("GPGSManager.LoginGPGS()");
    if (Service().IsSignedIn()) return;
    // The answer can be ignored, since isSignedIn asks the service each time.
    Service().SignIn(Ignore);
}

void GPGSManager::LogoutGPGS() {
    Log("GPGSManager.LogoutGPGS()");
    if (Service().IsSignedIn()) Service().SignOut();
}

// Every play mode reports to the one leaderboard.
void GPGSManager::AddScoreToLeaderBoard(PlayMode, long long value) {
    Service().ReportScore(leaderboard_top_score, value, ScoreTag(), Ignore);
}

void GPGSManager::ShowLeaderBoard(PlayMode) { Service().ShowLeaderboard(leaderboard_top_score); }

// Adding and showing both build the id here, so they reach the same board; a top id A and a date D
// give A/daily/D.
std::string GPGSManager::DailyLeaderboard(const std::string& date) const { return leaderboard_top_score + "/daily/" + date; }

void GPGSManager::AddScoreToDailyBoard(const std::string& date, long long value) {
    Service().ReportScore(DailyLeaderboard(date), value, ScoreTag(), Ignore);
}

void GPGSManager::ShowDailyLeaderBoard(const std::string& date) { Service().ShowLeaderboard(DailyLeaderboard(date)); }

void GPGSManager::ShowAchievement() { Service().ShowAchievements(); }

void GPGSManager::Achievement(const std::string& achievementId, double progress) {
    // Only a confirmed report is recorded, so a failed one is reported again next time.
    Service().ReportProgress(achievementId, progress, [achievementId, progress](bool success) {
        // The answer may come after the caller's string is gone, so the id is captured by copy.
        if (success) RecordAchievement(achievementId, progress);
    });
}

void GameCenterManager::Init() { Log("GameCenter Manager Init"); }

void GameCenterManager::LoginGameCenter() {
    // The answer may come after this manager is destroyed; the Ref then tests false and the call
    // is skipped.
    Service().SignIn([self = Ref<GameCenterManager>(this)](bool result) {
        if (self) self->LoginCallBackGPGS(result);
    });
}

void GameCenterManager::LoginCallBackGPGS(bool result) {
    Log("GameCenterManager.LoginCallBackGPGS()");
    if (result) Log("login success");
    // Follows the latest answer, so a failed sign-in clears an earlier success.
    bLogin = result;
}

void GameCenterManager::LogoutGPGS() { Log("GameCenterManager.LogoutGPGS()"); }

void GameCenterManager::AddScoreToLeaderBoard(PlayMode, long long value) {
    Log("GameCenterManager.AddScoreToLeaderBoard()");
    Service().ReportScore(ServiceIds().leaderboard_top_score, value, ScoreTag(), Ignore);
}

void GameCenterManager::ShowLeaderBoard() {
    Log("GameCenterManager.ShowLeaderBoard()");
    Service().ShowLeaderboard(ServiceIds().leaderboard_top_score);
}

void GameCenterManager::ShowAchievement() {
    Log("GameCenterManager.ShowAchievement()");
    Service().ShowAchievements();
}

// Game Center's report is recorded at once, whatever the service answers.
void GameCenterManager::Achievement(const std::string& achievementId, double progress) {
    Log("GameCenterManager.Achievement()");
    Service().ReportProgress(achievementId, progress, Ignore);
    RecordAchievement(achievementId, progress);
}

}  // namespace tw
