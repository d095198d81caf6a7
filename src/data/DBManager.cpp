/*
 * Keeps two SQLite files in the data folder: a game file replaced from the shipped copy at each
 * start, and a player file copied only when it is absent. InitDBManager prepares the folder,
 * copies, repairs, patches and at last opens them; a step that sets startupError_ ends the
 * sequence there. From then on the getters and setters share the two open connections. They catch
 * their own exceptions, hand them to Fail for the log and return a fallback value, so a caller
 * cannot tell a failed read from a default by the value alone.
 */
#include "data/DBManager.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <sstream>
#include <system_error>

#include "data/DBPatch.h"
#include "platform/log/DevLog.h"
#include "platform/prefs/AtomicFile.h"

namespace tw {

namespace fs = std::filesystem;

namespace {

// SQLite retries for up to five seconds while another connection holds a lock, and only then does
// a statement fail as busy.
constexpr int kBusyTimeoutMs = 5000;
// Serves twice in GetPlayerTicket: as the value stored on the first read and as the answer when
// reading fails.
constexpr int kFirstTickets = 10;

// The tables and columns the game reads from a player file.
struct RequiredTable {
    const char* name;
    std::vector<const char*> columns;
};
// CheckPlayerDB takes a missing table as repairable but a missing column as damage. Do not list a
// column that only a patch adds: the check runs before the patches, so an older file would be
// moved aside. A table listed here must also exist in the shipped player file, or
// RecreateMissingTables cannot supply it.
const std::vector<RequiredTable>& PlayerTables() {
    static const std::vector<RequiredTable> tables = {
        {"player", {"key", "integerValue", "stringValue"}},
        {"champion", {"championId", "exp", "costume"}},
        {"achievement", {"achievementId", "value"}},
        {"dbpatch", {"patchId", "query", "patched"}},
    };
    return tables;
}

// SQLite keeps these next to a database; a stale one would be replayed onto a new file.
const char* const kCompanionSuffixes[] = {"-journal", "-wal", "-shm"};

// Stored numbers are 64-bit. Clamping turns 3000000000 into 2147483647, where a bare cast would
// give a negative number.
int ClampToInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    bytes = buffer.str();
    // Copying an empty file sets the fail flag on buffer, not on in, so an empty file counts as
    // read, with no bytes. CopyAssetNow tests for that itself.
    return !in.bad();
}

// The result has no colons or spaces, which suits a file name. Two calls within one second give
// the same text, so MovePlayerDBAside adds a counter when needed.
std::string CompactDateTime(LocalDateTime time) {
    const std::time_t t = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&t, &local);
    char text[64];
    // tm_year counts from 1900 and tm_mon from 0, hence the two additions; January, tm_mon 0,
    // prints as 01.
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

// Another process (a second copy of the game) holding the file is not damage.
bool IsBusy(const SQLite::Exception& e) {
    // Extended result codes keep the primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517,
    // and 517 & 0xff is 5, SQLITE_BUSY.
    const int code = e.getErrorCode() & 0xff;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

// SQLite read the file and found it is no database, or a damaged one.
bool IsDamage(const SQLite::Exception& e) {
    // A code that matches here lets the player file be moved aside. Keep the list to codes that
    // speak of the file's content, not of access to it.
    const int code = e.getErrorCode() & 0xff;
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

// Why SQLite could not open a file, in the player's words where the system can tell.
std::string UnopenableReason(const std::string& path, const SQLite::Exception& e) {
    // A null name asks for the default VFS. The length is tested first because an overlong path
    // may still pass the access test below, which would then explain nothing.
    const sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    if (vfs && path.size() >= static_cast<std::size_t>(vfs->mxPathname))
        return "its path is longer than the " + std::to_string(vfs->mxPathname) + " characters SQLite accepts";
    // errno is read straight after the failed call, before another library call can change it.
    if (::access(path.c_str(), R_OK | W_OK) != 0) return std::strerror(errno);
    return e.what();
}

std::string UnwritableReason(const std::string& path) {
    // SQLite has already reported the file as read-only when this is asked, so the fallback text
    // holds even if access finds no obstacle.
    if (::access(path.c_str(), W_OK) != 0) return std::strerror(errno);
    return "it is write-protected";
}

std::string JoinNames(const std::vector<std::string>& names) {
    std::string joined;
    // The separator goes before each name but the first: player and champion give "player,
    // champion", and an empty list gives an empty text.
    for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + name;
    return joined;
}

// A data folder that turned read-only or a full disk fails every write from then on: the
// player is told once, plainly, instead of once per write.
bool& CannotSaveReported() {
    // One flag for the whole process. OpenDatabases clears it, so a new start can report the
    // trouble again.
    static bool reported = false;
    return reported;
}

// Takes the base exception because Fail receives other kinds too, such as the runtime_error for a
// database that is not open; those fail the cast and count as ordinary errors.
bool IsCannotSave(const std::exception& e) {
    const auto* sql = dynamic_cast<const SQLite::Exception*>(&e);
    if (!sql) return false;
    const int code = sql->getErrorCode() & 0xff;
    return code == SQLITE_READONLY || code == SQLITE_FULL || code == SQLITE_IOERR || code == SQLITE_CANTOPEN;
}

// The common end of the catch blocks. The first failure to save is explained at length and later
// ones are dropped without a line until OpenDatabases resets the flag; other errors are logged
// each time under the operation's name.
void Fail(const char* operation, const std::exception& e) {
    if (IsCannotSave(e)) {
        if (CannotSaveReported()) return;
        CannotSaveReported() = true;
        Log(std::string("The player's progress cannot be saved any more (") + e.what() +
            "): the data folder is read-only or the disk is full. Free some space or make the folder writable "
            "and start the game again; what was saved before stays as it was.");
        return;
    }
    Log(std::string("DBManager.") + operation + ": " + e.what());
}

}  // namespace

DBManager::DBManager() = default;

// The copy takes over the two file names but no connection. Its database pointers start empty, so
// it needs its own OpenDatabases before it can read or write.
DBManager::DBManager(const DBManager& other)
    : Singleton<DBManager>(other), gameDBFileName(other.gameDBFileName), playerDBFileName(other.playerDBFileName) {}

DBManager::~DBManager() {
    gameDB.reset();
    playerDB.reset();
}

// The app's clock comes first, so it decides both the gift times and the stamps of files moved
// aside. Without an app the system clock stands in, whereas the path methods below go straight to
// App::Current().
LocalDateTime DBManager::Now() {
    App* app = App::TryCurrent();
    return ToLocalDateTime(app ? app->WallClock() : std::chrono::system_clock::now());
}

std::string DBManager::persistentDataPath() const { return App::Current().persistentDataPath(); }
std::string DBManager::assetPath() const { return App::Current().assetPath(); }

std::string DBManager::WorkingPath(const std::string& dbfilename) const {
    return persistentDataPath() + "/" + dbfilename;
}

std::string DBManager::AssetFilePath(const std::string& dbfilename) const {
    return assetPath() + "/" + dbfilename;
}

// --- start-up ---------------------------------------------------------------------

Sequence DBManager::InitDBManager() {
    Log("DBManager.InitDBManager()");
    // This also clears startupError_, so the tests below see only failures of this run.
    if (!PrepareDataFolder()) co_return;
    // Each step is started first and then awaited by its handle: only plain values appear in
    // the co_await expressions, which keeps temporaries out of the coroutine frame.
    SequenceHandle step = StartSequence(CopyFileFromAssetsToPersistanceFolder(gameDBFileName, true));
    co_await step;
    // Only a failed write sets the error. If the shipped file cannot be read, the start goes on
    // with whatever working copy an earlier run left.
    if (!startupError_.empty()) co_return;
    step = StartSequence(CopyFileFromAssetsToPersistanceFolder(playerDBFileName, false));
    co_await step;
    if (!startupError_.empty()) co_return;
    // Must come before the patches: both patch steps open the player file and need its dbpatch
    // table, which this step can restore.
    if (!RecoverUnreadablePlayerDB()) co_return;
    step = StartSequence(CopyQueryPatchToPlayerDBCo());
    co_await step;
    step = StartSequence(ExcuteQueryPatchFromPlayerDBCo());
    co_await step;
    // Reached even when patches failed, since those errors are only logged. The patch steps use
    // connections of their own, which are closed by now.
    OpenDatabases();
}

// The name is taken by value because the coroutine outlives the call that starts it, and a
// reference could dangle after the first suspension. forceOverwrite separates the two uses: true
// refreshes the game file at each start, false leaves an existing player file, and so the progress
// in it, alone.
Sequence DBManager::CopyFileFromAssetsToPersistanceFolder(std::string dbfilename, bool forceOverwrite) {
    const std::string target = WorkingPath(dbfilename);
    Log("filename: " + target);
    co_await NextFrame();
    std::error_code error;
    if (fs::exists(target, error) && !forceOverwrite) {
        Log("Copy is skipped : " + dbfilename);
        co_return;
    }
    Log("Try copy : " + dbfilename);
    // Shared with the read's callback, which may still come after this sequence was stopped.
    struct Request {
        bool done = false;
        bool ok = false;
        std::string bytes;
    };
    auto request = std::make_shared<Request>();
    // done is set on failure as well, otherwise the wait below would never end after a read that
    // went wrong.
    App::Current().ReadAsset(dbfilename, [request](bool ok, std::string data) {
        request->done = true;
        request->ok = ok;
        request->bytes = std::move(data);
    });
    const Request* pending = request.get();  // alive in this frame for as long as it waits
    WaitUntil read([pending] { return pending->done; });
    co_await read;
    // An empty result counts as a failure. SQLite would accept a zero-byte file as a database
    // without tables, so writing it would replace a good copy with nothing.
    if (!request->ok || request->bytes.empty()) {
        Log("DBManager: the shipped file " + AssetFilePath(dbfilename) + " cannot be read");
        co_return;
    }
    if (WriteWorkingCopy(dbfilename, request->bytes)) {
        Log("Copy is complete : " + dbfilename);
    } else {
        // Going on would only fail to open the file, and hide why.
        startupError_ = "Cannot write " + target + " (is the disk full or the data folder read-only?)";
        Log(startupError_);
    }
}

// The work runs in one go without suspending; the yield afterwards lets a frame pass before the
// next step starts.
Sequence DBManager::CopyQueryPatchToPlayerDBCo() {
    CopyQueryPatchToPlayerDB();
    co_await NextFrame();
}

Sequence DBManager::ExcuteQueryPatchFromPlayerDBCo() {
    ExcuteQueryPatchFromPlayerDB();
    co_await NextFrame();
}

// Runs through the possible obstacles and keeps the first one found in startupError_; a false
// return always comes with a text there.
bool DBManager::PrepareDataFolder() {
    startupError_.clear();
    const std::string folder = persistentDataPath();
    std::error_code error;
    if (folder.empty()) {
        startupError_ = "No data folder is set; the game cannot keep the player's data.";
    } else if (fs::create_directories(folder, error); error) {
        // create_directories returns false for a folder that already exists too, so error decides
        // here and not the return value.
        startupError_ = "Cannot create the data folder " + folder + ": " + error.message();
    } else if (!fs::is_directory(folder, error)) {
        startupError_ = "The data folder " + folder + " is not a folder.";
    } else {
        // Creating a folder can succeed on a read-only medium; writing tells for sure. The
        // probe is written as a new file, never through whatever stands under its name.
        const std::string probe = folder + "/.write-test";
        const bool written = WriteFileAtomically(probe, "ok", nullptr);
        fs::remove(probe, error);
        if (!written) startupError_ = "Cannot write to the data folder " + folder + ".";
    }
    if (!startupError_.empty()) {
        Log(startupError_);
        return false;
    }
    return true;
}

bool DBManager::WriteWorkingCopy(const std::string& dbfilename, const std::string& bytes) {
    const std::string target = WorkingPath(dbfilename);
    // A journal left next to the old file belongs to it, not to the new one.
    const auto dropCompanions = [&target] {
        // Removing a file that does not exist is no error, and any other failure is ignored.
        std::error_code error;
        for (const char* suffix : kCompanionSuffixes) fs::remove(target + suffix, error);
    };
    std::string error;
    if (!WriteFileAtomically(target, bytes, &error, dropCompanions)) {
        Log("DBManager: cannot write the working copy " + target + ": " + error);
        return false;
    }
    return true;
}

// The blocking counterpart of CopyFileFromAssetsToPersistanceFolder, for MovePlayerDBAside, which
// is no coroutine and cannot wait for a callback. It reads the asset folder directly, so it needs
// the shipped database there as an ordinary file.
bool DBManager::CopyAssetNow(const std::string& dbfilename) {
    std::string bytes;
    if (!ReadWholeFile(AssetFilePath(dbfilename), bytes) || bytes.empty()) {
        Log("DBManager: the shipped file " + AssetFilePath(dbfilename) + " cannot be read");
        return false;
    }
    return WriteWorkingCopy(dbfilename, bytes);
}

// The verdict decides what RecoverUnreadablePlayerDB does: keep the file, move it aside or stop
// the start. The checks go from the whole file to its tables and then their columns, and the first
// damage ends them. Missing tables are only collected, because they can be added without losing
// the rest.
DBManager::PlayerDBCheck DBManager::CheckPlayerDB(const std::string& path) {
    using Verdict = PlayerDBCheck::Verdict;
    PlayerDBCheck check;
    const auto verdict = [&check](Verdict v, std::string reason) {
        check.verdict = v;
        check.reason = std::move(reason);
        return check;
    };
    try {
        // Read-write, as the game uses it: opening also rolls back a journal a crash left.
        SQLite::Database db(path, SQLite::OPEN_READWRITE);
        db.setBusyTimeout(kBusyTimeoutMs);
        {
            SQLite::Statement quickCheck(db, "PRAGMA quick_check");
            if (!quickCheck.executeStep()) return verdict(Verdict::damaged, "it cannot be checked");
            // quick_check answers with a single row "ok" for a sound file and otherwise with one
            // problem per row; the first is enough for the reason.
            const std::string result = quickCheck.getColumn(0).getString();
            if (result != "ok") return verdict(Verdict::damaged, "it is damaged: " + result);
        }
        for (const RequiredTable& table : PlayerTables()) {
            SQLite::Statement columns(db, "SELECT name FROM pragma_table_info(?)");
            columns.bind(1, table.name);
            std::vector<std::string> found;
            while (columns.executeStep()) found.push_back(columns.getColumn(0).getString());
            if (found.empty()) {
                check.missingTables.emplace_back(table.name);
                continue;
            }
            for (const char* column : table.columns) {
                // The comparison is case-sensitive, unlike SQLite's own lookup of columns, so
                // PlayerTables must spell the names exactly as the schema does.
                if (std::find(found.begin(), found.end(), column) == found.end())
                    return verdict(Verdict::damaged, std::string("its table ") + table.name + " has no column " + column);
            }
        }
        // Nothing of the player's is in a file without any of the tables.
        if (check.missingTables.size() == PlayerTables().size())
            return verdict(Verdict::damaged, "it has none of the game's tables");
        // SQLite quietly opens a write-protected file read-only; every write would then fail.
        if (sqlite3_db_readonly(db.getHandle(), "main") == 1)
            return verdict(Verdict::unusable, "it cannot be written: " + UnwritableReason(path));
    } catch (const SQLite::Exception& e) {
        if (IsBusy(e)) {
            Log("DBManager: the player database " + path + " is in use elsewhere; it is left as it is");
            return check;
        }
        if (IsDamage(e)) return verdict(Verdict::damaged, std::string("it is not a usable database: ") + e.what());
        // Whatever is neither a lock nor damage, for example a denied permission, ends here, and
        // the file stays where it is.
        return verdict(Verdict::unusable, "it cannot be opened: " + UnopenableReason(path, e));
    } catch (const std::exception& e) {
        return verdict(Verdict::unusable, std::string("it cannot be opened: ") + e.what());
    }
    return check;
}

bool DBManager::RecreateMissingTables(const std::string& path, const std::vector<std::string>& tables) {
    try {
        SQLite::Database shipped(AssetFilePath(playerDBFileName), SQLite::OPEN_READONLY);
        SQLite::Database db(path, SQLite::OPEN_READWRITE);
        db.setBusyTimeout(kBusyTimeoutMs);
        // Left without a commit, the transaction rolls back. If the second of two tables cannot be
        // created, the first is undone too and the player file stays as it was.
        SQLite::Transaction transaction(db);
        for (const std::string& table : tables) {
            // sqlite_master holds the CREATE TABLE text, which brings columns and constraints but
            // no rows. Separately created indexes and triggers have rows of their own there and
            // are not fetched.
            SQLite::Statement schema(shipped, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?");
            schema.bind(1, table);
            if (!schema.executeStep()) throw std::runtime_error("the shipped player database has no table " + table);
            db.exec(schema.getColumn(0).getString());
        }
        transaction.commit();
    } catch (const std::exception& e) {
        startupError_ = "The player database " + path + " lacks its table(s) " + JoinNames(tables) +
                        ", which cannot be recreated: " + e.what();
        Log(startupError_);
        return false;
    }
    Log("The player database " + path + " lacked its table(s) " + JoinNames(tables) +
        "; recreated them empty from the shipped schema and kept the rest.");
    return true;
}

void DBManager::MovePlayerDBAside(const std::string& path, const std::string& problem) {
    std::error_code error;
    const std::string stamp = CompactDateTime(Now());
    std::string aside = path + ".broken-" + stamp;
    // rename would silently replace a file already at the target, so a free name is sought first:
    // the plain stamp, then the stamp with -2, -3 and so on. symlink_status does not follow links,
    // so a link that leads nowhere also counts as taken.
    for (int n = 2; fs::exists(fs::symlink_status(aside, error)); ++n)
        aside = path + ".broken-" + stamp + "-" + std::to_string(n);
    fs::rename(path, aside, error);
    if (error) {
        Log("The player database " + path + " cannot be used (" + problem + ") and cannot be moved to " + aside +
            ": " + error.message() + "; it is left as it is.");
        return;
    }
    // Its journal travels with it: replayed onto the fresh copy it would damage that too.
    for (const char* suffix : kCompanionSuffixes) {
        if (fs::exists(path + suffix, error)) fs::rename(path + suffix, aside + suffix, error);
    }
    // Comes after the journals have moved: WriteWorkingCopy is set up to delete companions under
    // this path, and the file put aside would lose its own.
    const bool fresh = CopyAssetNow(playerDBFileName);
    Log("The player database " + path + " cannot be used (" + problem + "); moved it to " + aside +
        (fresh ? " and started from a fresh copy." : "; no fresh copy could be made."));
}

// Returns false only when the start has to stop, and startupError_ then says why.
bool DBManager::RecoverUnreadablePlayerDB() {
    const std::string path = WorkingPath(playerDBFileName);
    std::error_code error;
    // No file means nothing to recover; OpenDatabases opens without the create flag, so it reports
    // the absence. A link that leads nowhere counts as present and goes through the check.
    if (!fs::exists(fs::symlink_status(path, error))) return true;
    const PlayerDBCheck check = CheckPlayerDB(path);
    switch (check.verdict) {
        case PlayerDBCheck::Verdict::usable:
            return check.missingTables.empty() || RecreateMissingTables(path, check.missingTables);
        // The start goes on even without a fresh copy; if no file is left at the path,
        // OpenDatabases fails on it and sets startupError_.
        case PlayerDBCheck::Verdict::damaged: MovePlayerDBAside(path, check.reason); return true;
        case PlayerDBCheck::Verdict::unusable:
            // Not damage: the player's progress is in there. Touch nothing and say why.
            startupError_ = "Cannot use the player database " + path + ": " + check.reason + ".";
            Log(startupError_);
            return false;
    }
    return true;
}

// Brings patches from the game file into the player file, marked as not yet run;
// ExcuteQueryPatchFromPlayerDB runs them next. The player file thus keeps its own record of what
// has been applied to it.
void DBManager::CopyQueryPatchToPlayerDB() {
    Log("SplashManager.CopyQueryPatchToPlayerDB()");
    try {
        SQLite::Database game(WorkingPath(gameDBFileName), SQLite::OPEN_READONLY);
        SQLite::Database player(WorkingPath(playerDBFileName), SQLite::OPEN_READWRITE);
        player.setBusyTimeout(kBusyTimeoutMs);

        std::vector<DBPatch> patches;
        {
            SQLite::Statement select(game, "select * from dbpatch");
            while (select.executeStep()) {
                patches.emplace_back(select.getColumn("patchId").getInt(), select.getColumn("query").getString());
            }
        }
        // One transaction covers the whole batch, so a failure leaves no new patch behind and the
        // next start tries them again.
        SQLite::Transaction transaction(player);
        // With patches 1, 2 and 3 in the game file and 1 and 2 in the player file, only 3 is
        // inserted.
        for (const DBPatch& patch : patches) {
            SQLite::Statement count(player, "select count(*) as count from dbpatch where patchId=?");
            count.bind(1, patch.patchId);
            // A patch is known by its id alone. New query text under an old id never reaches a
            // player file that already holds that id, so a changed patch needs a new id.
            if (!count.executeStep() || count.getColumn("count").getInt() != 0) continue;
            SQLite::Statement insert(player, "insert into dbpatch (patchId, query, patched) values (?, ?, 0)");
            insert.bind(1, patch.patchId);
            insert.bind(2, patch.query);
            insert.exec();
        }
        transaction.commit();
    } catch (const std::exception& e) {
        Fail("CopyQueryPatchToPlayerDB", e);
    }
}

void DBManager::ExcuteQueryPatchFromPlayerDB() {
    Log("SplashManager.ExcuteQueryPatchFromPlayerDB()");
    try {
        SQLite::Database player(WorkingPath(playerDBFileName), SQLite::OPEN_READWRITE);
        player.setBusyTimeout(kBusyTimeoutMs);

        // The list is read to its end and the select closed before a patch runs; with a read still
        // open, a patch that drops a table would fail as locked.
        std::vector<DBPatch> patches;
        {
            SQLite::Statement select(player, "select * from dbpatch where patched = 0");
            while (select.executeStep()) {
                patches.emplace_back(select.getColumn("patchId").getInt(), select.getColumn("query").getString());
            }
        }
        for (const DBPatch& patch : patches) {
            Log(patch.query);
            // Each patch has its own try, so one failure does not hold up the others. The rollback
            // leaves patched at 0, and the patch is tried again at the next start.
            try {
                // The patch and its mark commit together, so a crash never runs it twice.
                SQLite::Transaction transaction(player);
                {
                    // SQLite compiles a text only up to the end of its first statement, so a
                    // change that needs two statements must be two patches. executeStep, unlike
                    // exec, also accepts a query that returns a row.
                    SQLite::Statement statement(player, patch.query);
                    statement.executeStep();
                }
                // The inner block has closed the patch statement by now, so it is no longer
                // pending when the transaction commits.
                SQLite::Statement mark(player, "update dbpatch set patched = 1 where patchId=?");
                mark.bind(1, patch.patchId);
                mark.exec();
                transaction.commit();
            } catch (const std::exception& e) {
                Log("DBManager: patch " + std::to_string(patch.patchId) + " failed and stays unapplied: " +
                    patch.query + " (" + e.what() + ")");
            }
        }
    } catch (const std::exception& e) {
        Fail("ExcuteQueryPatchFromPlayerDB", e);
    }
}

void DBManager::OpenDatabases() {
    CannotSaveReported() = false;
    playerDB.reset();
    gameDB.reset();
    try {
        playerDB = std::make_unique<SQLite::Database>(WorkingPath(playerDBFileName), SQLite::OPEN_READWRITE);
        playerDB->setBusyTimeout(kBusyTimeoutMs);
        // A write returns only once it is on disk: a killed game keeps every finished write.
        playerDB->exec("PRAGMA synchronous = FULL");
    } catch (const std::exception& e) {
        // The file may have opened and a later setting failed. Dropping the connection keeps the
        // rule that a non-null playerDB is fully set up.
        playerDB.reset();
        startupError_ = "Cannot open the player database " + WorkingPath(playerDBFileName) + ": " + e.what();
        Log(startupError_);
    }
    // Tried on its own, so the game data is available even when the player file is not.
    try {
        gameDB = std::make_unique<SQLite::Database>(WorkingPath(gameDBFileName), SQLite::OPEN_READONLY);
        gameDB->setBusyTimeout(kBusyTimeoutMs);
    } catch (const std::exception& e) {
        gameDB.reset();
        // An earlier message about the player file is kept; the game file's error then appears
        // only in the log.
        if (startupError_.empty())
            startupError_ = "Cannot open the game database " + WorkingPath(gameDBFileName) + ": " + e.what();
        Log("Cannot open the game database " + WorkingPath(gameDBFileName) + ": " + e.what());
    }
}

// --- player values ----------------------------------------------------------------

std::optional<DBManager::PlayerRow> DBManager::SelectPlayerRow(const std::string& key) {
    // Throwing sends a closed database down the same path as an SQL error, so the callers need no
    // test of their own.
    if (!playerDB) throw std::runtime_error("the player database is not open");
    SQLite::Statement select(*playerDB, "SELECT * FROM player WHERE key = ?");
    select.bind(1, key);
    if (!select.executeStep()) return std::nullopt;
    PlayerRow row;
    // A row written only by WritePlayerText may hold NULL here, which SQLite reads as 0.
    row.integerValue = select.getColumn("integerValue").getInt64();
    const SQLite::Column text = select.getColumn("stringValue");
    // NULL stays an empty optional, distinct from a stored empty text.
    if (!text.isNull()) row.stringValue = text.getString();
    return row;
}

// Needs an open playerDB and does not test it. Its callers here have already been through
// SelectPlayerRow or WritePlayerInteger, which throw when it is closed.
void DBManager::InsertPlayerInteger(const std::string& key, int value) {
    SQLite::Statement insert(*playerDB, "INSERT INTO player (key, integerValue) VALUES (?, ?)");
    insert.bind(1, key);
    insert.bind(2, value);
    insert.exec();
}

void DBManager::WritePlayerInteger(const std::string& key, int value) {
    if (!playerDB) throw std::runtime_error("the player database is not open");
    int changed = 0;
    {
        SQLite::Statement update(*playerDB, "UPDATE player set integerValue = ? where key = ?");
        update.bind(1, value);
        update.bind(2, key);
        changed = update.exec();
    }
    // SQLite counts matched rows, even if the value stays the same: writing 5 over 5 reports 1.
    // Zero therefore means that the key does not exist yet.
    if (changed == 0) InsertPlayerInteger(key, value);
}

// An unknown key is logged and read as 0; nothing is inserted, unlike in GetPlayerTicket.
int DBManager::GetPlayerInteger(const std::string& key, const char* operation) {
    try {
        if (const auto row = SelectPlayerRow(key)) return ClampToInt(row->integerValue);
        Log(std::string("DBManager.") + operation + ": the player database has no " + key);
    } catch (const std::exception& e) {
        Fail(operation, e);
    }
    return 0;
}

int DBManager::GetPlayerCoin() { return GetPlayerInteger("coin", "GetPlayerCoin"); }
int DBManager::GetPlayerGem() { return GetPlayerInteger("gem", "GetPlayerGem"); }

// Returns the requested value even when the write failed. The caller then goes on with a number
// that the file does not hold.
int DBManager::SetPlayerInteger(const std::string& key, int value, const char* operation) {
    try {
        WritePlayerInteger(key, value);
    } catch (const std::exception& e) {
        Fail(operation, e);
    }
    return value;
}

int DBManager::SetPlayerCoin(int value) { return SetPlayerInteger("coin", value, "SetPlayerCoin"); }
int DBManager::SetPlayerGem(int value) { return SetPlayerInteger("gem", value, "SetPlayerGem"); }
int DBManager::SetPlayerTicket(int value) { return SetPlayerInteger("ticket", value, "SetPlayerTicket"); }

// The first read creates the row with 10 tickets, and later reads find it. A read error also
// answers 10, whatever the file holds.
int DBManager::GetPlayerTicket() {
    try {
        if (const auto row = SelectPlayerRow("ticket")) return ClampToInt(row->integerValue);
        InsertPlayerInteger("ticket", kFirstTickets);
    } catch (const std::exception& e) {
        Fail("GetPlayerTicket", e);
    }
    return kFirstTickets;
}

// Changes only stringValue, so a number under the same key survives. As with integers, an update
// that matches no row is followed by an insert.
void DBManager::WritePlayerText(const std::string& key, const std::string& text) {
    if (!playerDB) throw std::runtime_error("the player database is not open");
    int changed = 0;
    {
        SQLite::Statement update(*playerDB, "UPDATE player set stringValue = ? where key = ?");
        update.bind(1, text);
        update.bind(2, key);
        changed = update.exec();
    }
    if (changed == 0) {
        SQLite::Statement insert(*playerDB, "INSERT INTO player (key, stringValue) VALUES (?, ?)");
        insert.bind(1, key);
        insert.bind(2, text);
        insert.exec();
    }
}

LocalDateTime DBManager::GetLastGiftDateTime() {
    const LocalDateTime fallback = Now() - std::chrono::hours(3);
    try {
        if (const auto row = SelectPlayerRow("gifttime")) {
            // An empty or unreadable text is not overwritten here, so the answer stays three hours
            // before the current time on each call until SetLastGiftDateTime stores a new one.
            if (!row->stringValue || row->stringValue->empty()) return fallback;
            if (const auto parsed = ParseLocalDateTime(*row->stringValue)) return *parsed;
            Log("DBManager.GetLastGiftDateTime: cannot read the time \"" + *row->stringValue + "\"");
            return fallback;
        }
        // Storing the fallback pins it: later calls return this moment instead of one that moves
        // along with the clock.
        WritePlayerText("gifttime", FormatLocalDateTime(fallback));
    } catch (const std::exception& e) {
        Fail("GetLastGiftDateTime", e);
    }
    return fallback;
}

void DBManager::SetLastGiftDateTime(LocalDateTime dateTime) {
    try {
        WritePlayerText("gifttime", FormatLocalDateTime(dateTime));
    } catch (const std::exception& e) {
        Fail("SetLastGiftDateTime", e);
    }
}

void DBManager::SetStatistic(const std::string& key, int value) {
    try {
        if (SelectPlayerRow(key)) {
            WritePlayerInteger(key, value);
        } else {
            InsertPlayerInteger(key, value);
        }
    } catch (const std::exception& e) {
        Fail("SetStatistic", e);
    }
}

// Returns the new total, or add itself for a key seen for the first time. After an error it
// returns add as well, which is then not the total.
int DBManager::AddToStatistic(const std::string& key, int add) {
    try {
        if (const auto row = SelectPlayerRow(key)) {
            // The sum is formed in 64 bits and then clamped: 2147483600 + 100 gives 2147483647
            // instead of overflowing.
            const int total = ClampToInt(row->integerValue + add);
            WritePlayerInteger(key, total);
            return total;
        }
        InsertPlayerInteger(key, add);
    } catch (const std::exception& e) {
        Fail("AddToStatistic", e);
    }
    return add;
}

// A key without a row is an ordinary case here, so unlike GetPlayerInteger this returns 0 without
// a log line.
int DBManager::GetStatistic(const std::string& key) {
    try {
        if (const auto row = SelectPlayerRow(key)) return ClampToInt(row->integerValue);
    } catch (const std::exception& e) {
        Fail("GetStatistic", e);
    }
    return 0;
}

std::vector<std::pair<std::string, int>> DBManager::GetAllPlayerIntegers() {
    std::vector<std::pair<std::string, int>> values;
    try {
        // A closed database gives an empty list without a log line. After an error part way, the
        // rows read so far are returned.
        if (!playerDB) return values;
        SQLite::Statement select(*playerDB,
                                 "SELECT key, integerValue FROM player WHERE integerValue IS NOT NULL ORDER BY key");
        while (select.executeStep()) {
            values.emplace_back(select.getColumn(0).getString(), ClampToInt(select.getColumn(1).getInt64()));
        }
    } catch (const std::exception& e) {
        Fail("GetAllPlayerIntegers", e);
    }
    return values;
}

// --- champions and achievements -----------------------------------------------------

void DBManager::AddPlayerChampion(const PlayerChampionModel& playerChampionData) {
    try {
        if (!playerDB) throw std::runtime_error("the player database is not open");
        // A plain insert: it never updates the exp or costume of a champion already stored. If the
        // table refuses the row, the caller is not told.
        SQLite::Statement insert(*playerDB, "INSERT INTO champion (championId, exp, costume) values (?, ?, ?)");
        insert.bind(1, playerChampionData.championId);
        insert.bind(2, playerChampionData.exp);
        insert.bind(3, playerChampionData.costume);
        insert.exec();
    } catch (const std::exception& e) {
        Fail("AddPlayerChampion", e);
    }
}

std::vector<AchievementModel> DBManager::GetAchievements() {
    std::vector<AchievementModel> achievements;
    try {
        if (!gameDB) throw std::runtime_error("the game database is not open");
        SQLite::Statement select(*gameDB, "SELECT * FROM achievement");
        while (select.executeStep()) {
            std::string id = select.getColumn("achievementId").getString();
            const std::string typeName = select.getColumn("achievementType").getString();
            const auto type = AchievementTypeFromString(typeName);
            if (!type) {
                Log("DBManager.GetAchievements: " + id + " has the unknown type \"" + typeName + "\"");
                // Only this row is left out; the achievements after it are still read.
                continue;
            }
            achievements.emplace_back(std::move(id), *type, select.getColumn("value").getInt());
        }
    } catch (const std::exception& e) {
        Fail("GetAchievements", e);
    }
    return achievements;
}

// Reads a table of the same name as GetAchievements does, but from the player file. An error part
// way returns the rows gathered until then.
std::vector<PlayerAchievementModel> DBManager::GetPlayerAchievements() {
    std::vector<PlayerAchievementModel> achievements;
    try {
        if (!playerDB) throw std::runtime_error("the player database is not open");
        SQLite::Statement select(*playerDB, "SELECT * FROM achievement");
        while (select.executeStep()) {
            achievements.emplace_back(select.getColumn("achievementId").getString(),
                                      select.getColumn("value").getInt());
        }
    } catch (const std::exception& e) {
        Fail("GetPlayerAchievements", e);
    }
    return achievements;
}

void DBManager::AddPlayerAchievement(const PlayerAchievementModel& playerAchievementData) {
    try {
        if (!playerDB) throw std::runtime_error("the player database is not open");
        SQLite::Statement insert(*playerDB, "insert into achievement (achievementId, value) values (?, ?)");
        insert.bind(1, playerAchievementData.achievementId);
        insert.bind(2, playerAchievementData.value);
        insert.exec();
    } catch (const std::exception& e) {
        Fail("AddPlayerAchievement", e);
    }
}

// --- the daily run --------------------------------------------------------------------

std::optional<DailyAttemptModel> DBManager::GetDailyAttempt(const std::string& date) {
    // An empty result covers three cases: no row for the date, moves that cannot be read, and a
    // database error.
    try {
        if (!playerDB) throw std::runtime_error("the player database is not open");
        SQLite::Statement select(*playerDB, "SELECT score, championId, moves FROM daily WHERE date = ?");
        select.bind(1, date);
        if (!select.executeStep()) return std::nullopt;
        DailyAttemptModel attempt;
        attempt.date = date;
        attempt.score = select.getColumn(0).getInt();
        attempt.championId = select.getColumn(1).getString();
        std::string problem;
        const auto moves = MovesFromText(select.getColumn(2).getString(), &problem);
        // A score without readable moves is treated as no attempt. The row stays in the table, so
        // SetDailyAttemptIfBetter still measures against its score.
        if (!moves) {
            Log("DBManager.GetDailyAttempt: the moves of " + date + " cannot be read: " + problem);
            return std::nullopt;
        }
        attempt.moves = *moves;
        return attempt;
    } catch (const std::exception& e) {
        Fail("GetDailyAttempt", e);
    }
    return std::nullopt;
}

bool DBManager::SetDailyAttemptIfBetter(const DailyAttemptModel& attempt) {
    try {
        if (!playerDB) throw std::runtime_error("the player database is not open");
        // One statement: the row is replaced whole or not at all.
        SQLite::Statement upsert(*playerDB,
                                 "INSERT INTO daily (date, score, championId, moves) VALUES (?, ?, ?, ?) "
                                 "ON CONFLICT(date) DO UPDATE SET score = excluded.score, "
                                 "championId = excluded.championId, moves = excluded.moves "
                                 "WHERE excluded.score > daily.score");
        upsert.bind(1, attempt.date);
        upsert.bind(2, attempt.score);
        upsert.bind(3, attempt.championId);
        upsert.bind(4, MovesToText(attempt.moves));
        // The count tells whether the row was written. With 120 stored, another 120 fails the
        // WHERE, changes no row and gives false, while 121 replaces the row and gives true. The
        // first attempt of a date is inserted and gives true. ON CONFLICT needs date to be unique
        // in the table, otherwise the statement fails.
        return upsert.exec() > 0;
    } catch (const std::exception& e) {
        Fail("SetDailyAttemptIfBetter", e);
    }
    return false;
}

}  // namespace tw
