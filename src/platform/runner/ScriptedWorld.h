#pragma once
// The outside world as a script sets it: an advert network whose adverts are ready, end and
// last as the `ads` commands say, and a game service that is online or offline as the
// `service` commands say. Each wraps the backend the game installed: `ads house` hands the
// adverts back to it, and an online service passes every call on to it. Both keep what was
// asked of them for the runner's dump.
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/Advertising.h"
#include "platform/services/GameService.h"

namespace tw {

class App;

// The runner's "since" lists keep at most this many entries (the latest), so a long session
// that never dumps does not grow. A full list drops its oldest quarter at once: dropping one
// at a time moved the whole list along for every trigger and sound of a long run.
inline constexpr std::size_t kMaxSinceEntries = 1000;
template <class T>
void KeepLatest(std::vector<T>& list, T entry) {
    if (list.size() >= kMaxSinceEntries)
        list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(list.size() - kMaxSinceEntries * 3 / 4));
    list.push_back(std::move(entry));
}

class ScriptedAdverts final : public AdvertBackend {
public:
    // Laid over the app's own adverts, which the "house" setting hands on to.
    explicit ScriptedAdverts(App& app);
    ~ScriptedAdverts() override;

    // What the commands set.
    bool advertsReady = true;               // every zone not named in zoneReady
    std::map<std::string, bool> zoneReady;  // by zone; "" is the default zone
    AdvertResult result = AdvertResult::finished;
    float length = 0.5f;                    // unscaled seconds
    bool house = false;                     // the game's own adverts play instead

    void SetReady(bool ready);

    // An advert the game asked for, as the dump lists it.
    void Requested(const std::string& zone, bool shown);
    // The "adverts" list since the last call, as JSON.
    std::string TakeRequests();

    bool IsSupported() const override { return true; }
    void Initialize(const std::string& gameId, bool testMode) override;
    bool IsReady(const std::string& zone) const override;
    void Show(const std::string& zone, std::function<void(AdvertResult)> done) override;
    bool IsShowing() const override;

private:
    struct Request;
    struct Showing {
        bool on = false;
    };
    void Await(double due, std::function<void()> work);

    App& app_;
    std::shared_ptr<Showing> showing_ = std::make_shared<Showing>();
    std::vector<std::shared_ptr<Request>> requests_;
};

class ScriptedGameService final : public GameServiceBackend {
public:
    // Laid over the app's own game service, which it hands on to while online.
    explicit ScriptedGameService(App& app);
    ~ScriptedGameService() override;

    bool online = true;
    // The "service" list since the last call, as JSON.
    std::string TakeCalls();

    bool IsSignedIn() const override;
    std::string PlayerName() const override;
    void SignIn(Done done) override;
    void SignOut() override;
    void ReportScore(const std::string& leaderboard, long long value, const std::string& tag, Done done) override;
    void ReportProgress(const std::string& achievement, double progress, Done done) override;
    void ShowLeaderboard(const std::string& leaderboard) override;
    void ShowAchievements() override;
    std::optional<std::vector<LeaderboardScore>> LoadScores(const std::string& leaderboard, int count) override;
    std::optional<std::vector<AchievementStatus>> LoadAchievements() override;

private:
    struct Call;
    // Records a call; the returned completion notes its success and passes it on.
    Done Record(std::shared_ptr<Call> call, Done done);

    App& app_;
    std::vector<std::shared_ptr<Call>> calls_;
};

}  // namespace tw
