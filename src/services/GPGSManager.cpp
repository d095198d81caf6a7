#include "services/GPGSManager.h"

#include <nlohmann/json.hpp>

#include "data/PlayerAchievementModel.h"
#include "data/PlayerManager.h"
#include "platform/log/DevLog.h"
#include "platform/runner/Simulation.h"
#include "services/GameServiceIds.h"
#include "services/ServiceRecord.h"

namespace tw {

namespace {
using nlohmann::json;

bool Online() { return CurrentSimulation().serviceOnline; }

void RecordAchievement(const std::string& achievementId, double progress) {
    if (PlayerManager* player = PlayerManager::Instance())
        player->AddPlayerAchievement(PlayerAchievementModel(achievementId, static_cast<int>(progress)));
}
}  // namespace

void GPGSManager::Init() {
    Log("GPGSManager.Init");
    if (leaderboard_top_score.empty()) leaderboard_top_score = ServiceIds().leaderboard_top_score;
}

void GPGSManager::LoginGPGS() {
    Log("GPGSManager.LoginGPGS()");
    if (signedIn_) return;
    RecordServiceCall(json{{"call", "LoginGPGS"}}.dump());
    signedIn_ = Online();
}

void GPGSManager::LogoutGPGS() {
    Log("GPGSManager.LogoutGPGS()");
    if (signedIn_) signedIn_ = false;
}

void GPGSManager::AddScoreToLeaderBoard(PlayMode playMode, long long value) {
    RecordServiceCall(json{{"call", "AddScoreToLeaderBoard"}, {"playMode", ToString(playMode)}, {"value", value},
                           {"leaderboard", leaderboard_top_score}}
                          .dump());
}

void GPGSManager::ShowLeaderBoard(PlayMode playMode) {
    RecordServiceCall(json{{"call", "ShowLeaderBoard"}, {"playMode", ToString(playMode)}}.dump());
}

void GPGSManager::ShowAchievement() { RecordServiceCall(json{{"call", "ShowAchievement"}}.dump()); }

void GPGSManager::Achievement(const std::string& achievementId, double progress) {
    const bool success = Online();
    RecordServiceCall(
        json{{"call", "Achievement"}, {"id", achievementId}, {"progress", progress}, {"success", success}}.dump());
    // Only a confirmed report is recorded, so a failed one is reported again next time.
    if (success) RecordAchievement(achievementId, progress);
}

void GameCenterManager::Init() { Log("GameCenter Manager Init"); }

void GameCenterManager::LoginGameCenter() { LoginCallBackGPGS(Online()); }

void GameCenterManager::LoginCallBackGPGS(bool result) {
    Log("GameCenterManager.LoginCallBackGPGS()");
    if (result) Log("login success");
    bLogin = result;
}

void GameCenterManager::LogoutGPGS() { Log("GameCenterManager.LogoutGPGS()"); }

void GameCenterManager::AddScoreToLeaderBoard(PlayMode, long long) {
    Log("GameCenterManager.AddScoreToLeaderBoard()");
}

void GameCenterManager::ShowLeaderBoard() { Log("GameCenterManager.ShowLeaderBoard()"); }

void GameCenterManager::ShowAchievement() { Log("GameCenterManager.ShowAchievement()"); }

void GameCenterManager::Achievement(const std::string& achievementId, double progress) {
    Log("GameCenterManager.Achievement()");
    RecordAchievement(achievementId, progress);
}

}  // namespace tw
