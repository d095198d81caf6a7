/*
 * Stands between the game and the backends it installed, so a script can decide how adverts end
 * and whether the game service answers. Requested logs an advert and Show fills in the result of
 * the newest entry, so the two must be called in that order. Scripted adverts end through Await,
 * which posts itself to the app again until the clock gets there. Sign-ins and reports are logged
 * when made and gain their success on completion. Log entries are shared, so a late completion can
 * still write to one that has left its list.
 */
#include "platform/runner/ScriptedWorld.h"

#include <nlohmann/json.hpp>

#include "platform/app/App.h"

namespace tw {

namespace {
using nlohmann::json;

// The dump names the network's default zone "default", as the `ads` commands do.
std::string ZoneName(const std::string& zone) { return zone.empty() ? "default" : zone; }
// Undoes ZoneName for lookups: zoneReady files the default zone under the empty string, so
// "default" and "" reach the same setting.
std::string ZoneKey(const std::string& zone) { return zone == "default" ? "" : zone; }
}  // namespace

struct ScriptedAdverts::Request {
    json entry;
};

ScriptedAdverts::ScriptedAdverts(App& app) : app_(app) {}

ScriptedAdverts::~ScriptedAdverts() = default;

void ScriptedAdverts::SetReady(bool ready) {
    advertsReady = ready;
    // Overrides for single zones go too, so the new setting holds for every zone until one is set
    // again.
    zoneReady.clear();
}

void ScriptedAdverts::Requested(const std::string& zone, bool shown) {
    auto request = std::make_shared<Request>();
    // TakeRequests reads a null result on a shown request as still pending.
    request->entry = {{"zone", ZoneName(zone)}, {"shown", shown}, {"result", nullptr}};
    KeepLatest(requests_, std::move(request));
}

// An advert still showing waits for its result before it is listed (and those after it).
std::string ScriptedAdverts::TakeRequests() {
    json list = json::array();
    std::size_t taken = 0;
    for (; taken < requests_.size(); ++taken) {
        const json& entry = requests_[taken]->entry;
        // With A finished, B still pending and C not shown, this lists A alone; B and C stay, so
        // the next dump keeps the order of asking.
        if (entry["shown"] == true && entry["result"].is_null()) break;
        list.push_back(entry);
    }
    requests_.erase(requests_.begin(), requests_.begin() + static_cast<std::ptrdiff_t>(taken));
    return list.dump();
}

void ScriptedAdverts::Initialize(const std::string& gameId, bool testMode) { app_.ownAdverts().Initialize(gameId, testMode); }

bool ScriptedAdverts::IsReady(const std::string& zone) const {
    if (house) return app_.ownAdverts().IsReady(zone);
    const auto it = zoneReady.find(ZoneKey(zone));
    return it == zoneReady.end() ? advertsReady : it->second;
}

bool ScriptedAdverts::IsShowing() const { return house ? app_.ownAdverts().IsShowing() : showing_->on; }

void ScriptedAdverts::Show(const std::string& zone, std::function<void(AdvertResult)> done) {
    // The request was listed a moment ago; its result is filled in here.
    std::shared_ptr<Request> request = requests_.empty() ? nullptr : requests_.back();
    if (house) {
        app_.ownAdverts().Show(zone, [request, done = std::move(done)](AdvertResult r) {
            if (request) request->entry["result"] = ToString(r);
            if (done) done(r);
        });
        return;
    }
    // Fixed at the start: a script that changes result while this advert runs affects only later
    // ones. Logging it now also means a scripted advert does not hold back TakeRequests.
    const AdvertResult r = result;
    if (request) request->entry["result"] = ToString(r);
    showing_->on = true;
    Await(app_.clock().unscaledTime + length, [showing = std::weak_ptr<Showing>(showing_), r, done = std::move(done)] {
        // Cleared before done runs, so a callback that shows the next advert does not have the new
        // showing flag wiped afterwards.
        if (auto s = showing.lock()) s->on = false;
        if (done) done(r);
    });
}

// Runs work at the start of the first frame whose unscaled clock has reached due.
void ScriptedAdverts::Await(double due, std::function<void()> work) {
    App& app = app_;
    // Only this backend keeps showing_ alive, so its expiry tells the posted work that the backend
    // is gone and self must not be touched.
    std::weak_ptr<Showing> alive = showing_;
    app.Post([&app, due, alive, work = std::move(work), self = this]() mutable {
        if (alive.expired()) return;
        // Too early, so post again. An advert of 0.5 seconds shown at 10.0 is due at 10.5: at
        // 10.49 it waits, at 10.51 it ends. The tiny allowance accepts a clock that rounding left
        // just short of due.
        if (app.clock().unscaledTime + 1e-9 < due) {
            self->Await(due, std::move(work));
            return;
        }
        work();
    });
}

struct ScriptedGameService::Call {
    json entry;
};

ScriptedGameService::ScriptedGameService(App& app) : app_(app) {}

ScriptedGameService::~ScriptedGameService() = default;

std::string ScriptedGameService::TakeCalls() {
    json list = json::array();
    for (const auto& c : calls_) list.push_back(c->entry);
    calls_.clear();
    return list.dump();
}

GameServiceBackend::Done ScriptedGameService::Record(std::shared_ptr<Call> call, Done done) {
    KeepLatest(calls_, call);
    // A dump taken before the answer lists the call without "success"; an answer after that dump
    // writes to an entry no longer listed.
    return [call, done = std::move(done)](bool success) {
        call->entry["success"] = success;
        if (done) done(success);
    };
}

namespace {
// Call is private to ScriptedGameService, so its members pass the type in and this free helper
// need not name it.
template <class Entry>
std::shared_ptr<Entry> MakeCall(json entry) {
    auto call = std::make_shared<Entry>();
    call->entry = std::move(entry);
    return call;
}
}  // namespace

bool ScriptedGameService::IsSignedIn() const { return online && app_.ownGameService().IsSignedIn(); }
std::string ScriptedGameService::PlayerName() const { return online ? app_.ownGameService().PlayerName() : std::string(); }

void ScriptedGameService::SignIn(Done done) {
    Done finish = Record(MakeCall<Call>({{"call", "LoginGPGS"}}), std::move(done));
    // Offline, the call fails at once: done hears false before SignIn returns.
    if (online) app_.ownGameService().SignIn(std::move(finish));
    else finish(false);
}

void ScriptedGameService::SignOut() {
    // Has no completion, so its entry never gains a "success"; the sign-out is passed on even
    // while offline.
    KeepLatest(calls_, MakeCall<Call>({{"call", "LogoutGPGS"}}));
    app_.ownGameService().SignOut();
}

void ScriptedGameService::ReportScore(const std::string& leaderboard, long long value, const std::string& tag,
                                      Done done) {
    Done finish = Record(
        MakeCall<Call>({{"call", "AddScoreToLeaderBoard"}, {"value", value}, {"leaderboard", leaderboard}, {"tag", tag}}),
        std::move(done));
    if (online) app_.ownGameService().ReportScore(leaderboard, value, tag, std::move(finish));
    else finish(false);
}

void ScriptedGameService::ReportProgress(const std::string& achievement, double progress, Done done) {
    Done finish = Record(MakeCall<Call>({{"call", "Achievement"}, {"id", achievement}, {"progress", progress}}),
                         std::move(done));
    if (online) app_.ownGameService().ReportProgress(achievement, progress, std::move(finish));
    else finish(false);
}

// The screens open whether or not the service answers; they say so when it does not.
void ScriptedGameService::ShowLeaderboard(const std::string& leaderboard) {
    KeepLatest(calls_, MakeCall<Call>({{"call", "ShowLeaderBoard"}, {"leaderboard", leaderboard}}));
    app_.ownGameService().ShowLeaderboard(leaderboard);
}

void ScriptedGameService::ShowAchievements() {
    KeepLatest(calls_, MakeCall<Call>({{"call", "ShowAchievement"}}));
    app_.ownGameService().ShowAchievements();
}

std::optional<std::vector<LeaderboardScore>> ScriptedGameService::LoadScores(const std::string& leaderboard, int count) {
    // No value means no answer, which a caller can tell from an empty list. Loads are not logged.
    if (!online) return std::nullopt;
    return app_.ownGameService().LoadScores(leaderboard, count);
}

std::optional<std::vector<AchievementStatus>> ScriptedGameService::LoadAchievements() {
    if (!online) return std::nullopt;
    return app_.ownGameService().LoadAchievements();
}

}  // namespace tw
