#pragma once
// The game-service adapters: sign-in, the leaderboard, achievement reports and the service's
// own screens, through the running app's game-service backend (on desktop, the local
// service). A report the service cannot take fails quietly.
#include <string>

#include "core/RunTypes.h"
#include "platform/app/Singleton.h"

namespace tw {

class GPGSManager final : public Singleton<GPGSManager> {
public:
    std::string leaderboard_top_score;  // from the app settings when empty

    void Init();
    void LoginGPGS();
    void LogoutGPGS();
    void AddScoreToLeaderBoard(PlayMode playMode, long long value);
    void ShowLeaderBoard(PlayMode playMode);
    // The daily run's table of a date ("YYYY-MM-DD"): its own leaderboard, one per day.
    std::string DailyLeaderboard(const std::string& date) const;
    void AddScoreToDailyBoard(const std::string& date, long long value);
    void ShowDailyLeaderBoard(const std::string& date);
    void ShowAchievement();
    void Achievement(const std::string& achievementId, double progress);
    bool isSignedIn() const;

    void VisitFields(FieldVisitor& v) override { v.Field("leaderboard_top_score", leaderboard_top_score); }
};

// Present for Game Center builds; nothing in the game calls it.
class GameCenterManager final : public Singleton<GameCenterManager> {
public:
    bool bLogin = false;

    void Init();
    void LoginGameCenter();
    void LoginCallBackGPGS(bool result);
    void LogoutGPGS();
    void AddScoreToLeaderBoard(PlayMode playMode, long long value);
    void ShowLeaderBoard();
    void ShowAchievement();
    void Achievement(const std::string& achievementId, double progress);

    void VisitFields(FieldVisitor& v) override { v.Field("bLogin", bLogin); }
};

}  // namespace tw
