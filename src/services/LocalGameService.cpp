/*
 * Keeps scores and achievements in one SQLite file and answers the game-service calls from it.
 * SignIn opens the file through Db(), and signedIn_ then gates the reads and writes: without it a
 * report finishes with false and a load gives nullopt. An SQLite exception becomes one log line
 * and the same failure result. The Done callbacks run before the call returns. The two Show calls
 * hand over to a panel found in the scene.
 */
#include "services/LocalGameService.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>

#include "data/LocalDateTime.h"
#include "platform/app/App.h"
#include "platform/log/DevLog.h"
#include "ui/AchievementPanel.h"
#include "ui/LeaderboardPanel.h"

namespace tw {

namespace {

// Each statement says IF NOT EXISTS, so running the whole schema at every opening leaves existing
// tables and their rows alone. A score row has no unique key, so repeated reports are all stored
// and LoadScores does the merging.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS score (
    leaderboard TEXT    NOT NULL,
    player      TEXT    NOT NULL,
    value       INTEGER NOT NULL,
    date        TEXT    NOT NULL,
    tag         TEXT    NOT NULL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS score_board ON score (leaderboard, value);
CREATE TABLE IF NOT EXISTS achievement (
    achievementId TEXT PRIMARY KEY,
    progress      REAL NOT NULL,
    unlocked      INTEGER NOT NULL,
    date          TEXT NOT NULL DEFAULT ''
);
)";

// A caller may pass an empty callback; calling an empty std::function would throw.
void Finish(const GameServiceBackend::Done& done, bool success) {
    if (done) done(success);
}

}  // namespace

std::string LocalGameService::SystemUserName() {
    // getpwuid returns storage owned by the C library, so the name is copied into the returned
    // string at once.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_name && *entry->pw_name) return entry->pw_name;
    if (const char* user = std::getenv("USER"); user && *user) return user;
    return "player";
}

LocalGameService::LocalGameService(std::string dataFolder, std::string userName)
    : path_((std::filesystem::path(std::move(dataFolder)) / kFileName).string()), userName_(std::move(userName)) {}

// Defined here because the header only forward-declares SQLite::Database, and unique_ptr needs the
// complete type to delete it.
LocalGameService::~LocalGameService() = default;

SQLite::Database* LocalGameService::Db() {
    // After one failure unusable_ stays set, so later calls return null without a new attempt or
    // another log line.
    if (db_ || unusable_) return db_.get();
    try {
        auto db = std::make_unique<SQLite::Database>(path_, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db->exec(kSchema);
        // Stored only once the schema has run, so db_ never holds a file whose tables could not be
        // made.
        db_ = std::move(db);
    } catch (const SQLite::Exception& e) {
        // Left untouched: the player may want it back.
        Log(path_ + ": the game service's file cannot be used: " + e.what());
        unusable_ = true;
    }
    return db_.get();
}

std::string LocalGameService::Now() const {
    const App* app = App::TryCurrent();
    // The app's clock comes first, so stored dates follow it; the system clock serves when no app
    // is running.
    const auto now = app ? app->WallClock() : std::chrono::system_clock::now();
    return FormatLocalDateTime(ToLocalDateTime(now));
}

void LocalGameService::SignIn(Done done) {
    // Signing in succeeds exactly when the file can be used. SignOut clears the flag but leaves
    // the database open, so signing in again reuses it.
    signedIn_ = Db() != nullptr;
    Finish(done, signedIn_);
}

void LocalGameService::ReportScore(const std::string& leaderboard, long long value, const std::string& tag, Done done) {
    SQLite::Database* db = signedIn_ ? Db() : nullptr;
    if (!db) return Finish(done, false);
    try {
        SQLite::Statement insert(*db, "INSERT INTO score (leaderboard, player, value, date, tag) VALUES (?, ?, ?, ?, ?)");
        insert.bind(1, leaderboard);
        insert.bind(2, userName_);
        // SQLiteCpp has overloads by integer width; the cast picks the 64-bit one whatever long
        // long is on the platform.
        insert.bind(3, static_cast<int64_t>(value));
        insert.bind(4, Now());
        insert.bind(5, tag);
        insert.exec();
    } catch (const SQLite::Exception& e) {
        Log(path_ + ": score not kept: " + e.what());
        return Finish(done, false);
    }
    Finish(done, true);
}

// The game reports an achievement once it has reached it, so any report unlocks it; the
// first unlocking keeps its date.
void LocalGameService::ReportProgress(const std::string& achievement, double progress, Done done) {
    SQLite::Database* db = signedIn_ ? Db() : nullptr;
    if (!db) return Finish(done, false);
    try {
        // The primary key turns a repeated report into an update. A stored progress of 100
        // followed by a report of 50 stays 100, and a date already filled in is kept.
        SQLite::Statement upsert(*db,
                                 "INSERT INTO achievement (achievementId, progress, unlocked, date) VALUES (?, ?, 1, ?) "
                                 "ON CONFLICT(achievementId) DO UPDATE SET progress = MAX(progress, excluded.progress), "
                                 "unlocked = 1, date = CASE WHEN date = '' THEN excluded.date ELSE date END");
        upsert.bind(1, achievement);
        upsert.bind(2, progress);
        upsert.bind(3, Now());
        upsert.exec();
    } catch (const SQLite::Exception& e) {
        Log(path_ + ": achievement not kept: " + e.what());
        return Finish(done, false);
    }
    Finish(done, true);
}

void LocalGameService::ShowLeaderboard(const std::string& leaderboard) {
    if (LeaderboardPanel* panel = FindObjectOfType<LeaderboardPanel>()) panel->OpenLeaderboardPanel(leaderboard);
    else Log("LocalGameService: no leaderboard screen in this scene");
}

void LocalGameService::ShowAchievements() {
    if (AchievementPanel* panel = FindObjectOfType<AchievementPanel>()) panel->OpenAchievementPanel();
    else Log("LocalGameService: no achievement screen in this scene");
}

std::optional<std::vector<LeaderboardScore>> LocalGameService::LoadScores(const std::string& leaderboard, int count) {
    SQLite::Database* db = signedIn_ ? Db() : nullptr;
    if (!db) return std::nullopt;
    std::vector<LeaderboardScore> scores;
    try {
        // Each player's best with each champion (the first time it was reached), best first.
        SQLite::Statement query(*db, "SELECT s.player, s.value, MIN(s.date), s.tag FROM score s JOIN "
                                     "(SELECT player, tag, MAX(value) AS best FROM score WHERE leaderboard = ?1 "
                                     "GROUP BY player, tag) b ON s.player = b.player AND s.tag = b.tag AND s.value = b.best "
                                     "WHERE s.leaderboard = ?1 GROUP BY s.player, s.tag "
                                     "ORDER BY s.value DESC, MIN(s.date) ASC, s.player ASC LIMIT ?2");
        // ?1 appears twice in the query but is bound once. If a player has 10, 30 and 30 with one
        // tag, the inner query gives 30, the join matches both rows of 30, and the outer grouping
        // folds them into one row with the smaller date, compared as text.
        query.bind(1, leaderboard);
        query.bind(2, count);
        while (query.executeStep())
            scores.push_back({query.getColumn(0).getString(), query.getColumn(1).getInt64(),
                              query.getColumn(2).getString(), query.getColumn(3).getString()});
    } catch (const SQLite::Exception& e) {
        Log(path_ + ": scores unreadable: " + e.what());
        return std::nullopt;
    }
    return scores;
}

// An empty list means that nothing has been reported yet, while nullopt means that the service
// could not be read; AchievementPanel shows its offline message only for the second.
std::optional<std::vector<AchievementStatus>> LocalGameService::LoadAchievements() {
    SQLite::Database* db = signedIn_ ? Db() : nullptr;
    if (!db) return std::nullopt;
    std::vector<AchievementStatus> states;
    try {
        SQLite::Statement query(*db, "SELECT achievementId, progress, unlocked, date FROM achievement");
        while (query.executeStep())
            states.push_back({query.getColumn(0).getString(), query.getColumn(2).getInt() != 0,
                              query.getColumn(1).getDouble(), query.getColumn(3).getString()});
    } catch (const SQLite::Exception& e) {
        Log(path_ + ": achievements unreadable: " + e.what());
        return std::nullopt;
    }
    return states;
}

}  // namespace tw
