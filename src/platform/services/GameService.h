#pragma once
// The platform's game service (sign-in, leaderboards, achievements) as the game sees it.
// The running app owns one; the desktop game installs a local service, the scenario runner
// a scripted one, and an app with neither is never signed in.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tw {

struct LeaderboardScore {
    std::string player;
    long long value = 0;
    std::string date;  // "YYYY-MM-DD HH:MM:SS", local time
    std::string tag;   // what the game sent with the score (the champion)
};

struct AchievementStatus {
    std::string id;
    bool unlocked = false;
    double progress = 0.0;  // the last progress reported
    std::string date;       // when it was unlocked, else empty
};

class GameServiceBackend {
public:
    using Done = std::function<void(bool success)>;
    virtual ~GameServiceBackend() = default;

    virtual bool IsSignedIn() const = 0;
    // The signed-in player's name; empty when nobody is signed in.
    virtual std::string PlayerName() const = 0;
    virtual void SignIn(Done done) = 0;
    virtual void SignOut() = 0;
    // Completions run on the main thread; they may run before the call returns.
    virtual void ReportScore(const std::string& leaderboard, long long value, const std::string& tag, Done done) = 0;
    virtual void ReportProgress(const std::string& achievement, double progress, Done done) = 0;
    // The service's own screens, opened over the game.
    virtual void ShowLeaderboard(const std::string& leaderboard) = 0;
    virtual void ShowAchievements() = 0;
    // What those screens show: the best scores first; none when the service cannot be reached.
    virtual std::optional<std::vector<LeaderboardScore>> LoadScores(const std::string& leaderboard, int count) = 0;
    virtual std::optional<std::vector<AchievementStatus>> LoadAchievements() = 0;
};

// No game service: nobody signs in and every report fails.
class NoGameService final : public GameServiceBackend {
public:
    bool IsSignedIn() const override { return false; }
    std::string PlayerName() const override { return {}; }
    void SignIn(Done done) override { Fail(done); }
    void SignOut() override {}
    void ReportScore(const std::string&, long long, const std::string&, Done done) override { Fail(done); }
    void ReportProgress(const std::string&, double, Done done) override { Fail(done); }
    void ShowLeaderboard(const std::string&) override {}
    void ShowAchievements() override {}
    std::optional<std::vector<LeaderboardScore>> LoadScores(const std::string&, int) override { return std::nullopt; }
    std::optional<std::vector<AchievementStatus>> LoadAchievements() override { return std::nullopt; }

private:
    static void Fail(const Done& done) {
        if (done) done(false);
    }
};

}  // namespace tw
