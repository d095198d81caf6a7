#pragma once
// The desktop's game service: local, kept in the player's data folder ("gameservice.db").
// The player is signed in under their system user name; every score is kept with its date
// and the champion who ran it, and achievements with their progress and the date they were
// unlocked. Its leaderboard lists each player's best with each champion, so a run reported
// twice (the game-over screen reports again when the run is ended) counts once. Its screens are the play scene's LeaderboardPanel and AchievementPanel. A file
// it cannot read is left as it is and the service counts as unreachable.
#include <memory>
#include <string>

#include "platform/services/GameService.h"

namespace SQLite {
class Database;
}

namespace tw {

class LocalGameService final : public GameServiceBackend {
public:
    explicit LocalGameService(std::string dataFolder, std::string userName = SystemUserName());
    ~LocalGameService() override;

    static constexpr const char* kFileName = "gameservice.db";
    // The name of the user running the game, or "player" when the system does not say.
    static std::string SystemUserName();

    bool IsSignedIn() const override { return signedIn_; }
    std::string PlayerName() const override { return signedIn_ ? userName_ : std::string(); }
    void SignIn(Done done) override;
    void SignOut() override { signedIn_ = false; }
    void ReportScore(const std::string& leaderboard, long long value, const std::string& tag, Done done) override;
    void ReportProgress(const std::string& achievement, double progress, Done done) override;
    void ShowLeaderboard(const std::string& leaderboard) override;
    void ShowAchievements() override;
    std::optional<std::vector<LeaderboardScore>> LoadScores(const std::string& leaderboard, int count) override;
    std::optional<std::vector<AchievementStatus>> LoadAchievements() override;

private:
    // The open file, or null (with one log line) when it cannot be used.
    SQLite::Database* Db();
    std::string Now() const;

    std::string path_;
    std::string userName_;
    std::unique_ptr<SQLite::Database> db_;
    bool unusable_ = false;
    bool signedIn_ = false;
};

}  // namespace tw
