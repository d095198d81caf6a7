#pragma once
// Helpers for the data-layer tests: a throw-away folder, a private copy of the built asset
// folder (so a test can change the shipped files), launches of the app on a data folder,
// searching its developer log, and direct SQLite access to the files under test.
#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "data/DBManager.h"
#include "data/StartupHooks.h"
#include "platform/app/App.h"
#include "platform/log/DevLog.h"
#include "support/Frames.h"

namespace tw::test {

namespace fs = std::filesystem;

// The read-only asset folder the build lays out (shipped databases included).
inline fs::path BuiltAssets() { return fs::path(TW_TEST_BUILD_DIR) / "assets"; }

class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "tw-data-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot create a temporary folder";
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Lines containing every one of the given pieces.
inline std::vector<std::string> Matching(const std::vector<std::string>& lines,
                                         std::initializer_list<std::string_view> pieces) {
    std::vector<std::string> found;
    for (const std::string& line : lines) {
        bool all = true;
        for (std::string_view piece : pieces) all = all && line.find(piece) != std::string::npos;
        if (all) found.push_back(line);
    }
    return found;
}

inline std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

inline void WriteBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs one query with no parameters and returns its first column of its first row as text.
inline std::string QueryText(const fs::path& db, const std::string& sql) {
    SQLite::Database database(db.string(), SQLite::OPEN_READONLY);
    SQLite::Statement statement(database, sql);
    return statement.executeStep() ? statement.getColumn(0).getString() : std::string("<none>");
}

inline int QueryInt(const fs::path& db, const std::string& sql) {
    SQLite::Database database(db.string(), SQLite::OPEN_READONLY);
    SQLite::Statement statement(database, sql);
    return statement.executeStep() ? statement.getColumn(0).getInt() : -999999;
}

// Every row of the first column, as text.
inline std::vector<std::string> QueryColumn(const fs::path& db, const std::string& sql) {
    SQLite::Database database(db.string(), SQLite::OPEN_READONLY);
    SQLite::Statement statement(database, sql);
    std::vector<std::string> values;
    while (statement.executeStep()) values.push_back(statement.getColumn(0).getString());
    return values;
}

inline void Execute(const fs::path& db, const std::string& sql) {
    SQLite::Database database(db.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    database.exec(sql);
}

// Steps frames until the condition holds. The asynchronous query runner works in real
// time, so between frames the test yields a moment; the bound only keeps a broken build
// from hanging.
inline bool StepUntil(App& app, const std::function<bool()>& condition, int maxFrames = 3000) {
    for (int i = 0; i < maxFrames; ++i) {
        if (condition()) return true;
        app.Step(kFrame);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

// A data folder and a private asset folder, launched as often as a test likes. Each launch
// is a fresh app on the same folders, like the game started again.
class DataFolders {
public:
    DataFolders() {
        fs::create_directories(assets());
        for (const char* file : {"tumblewalk.db", "player.db"}) fs::copy_file(BuiltAssets() / file, assets() / file);
    }

    fs::path data() const { return root_.path() / "data"; }
    fs::path assets() const { return root_.path() / "assets"; }
    fs::path playerDB() const { return data() / "player.db"; }
    fs::path gameDB() const { return data() / "tumblewalk.db"; }
    fs::path shippedGameDB() const { return assets() / "tumblewalk.db"; }
    fs::path shippedPlayerDB() const { return assets() / "player.db"; }

    AppConfig Config() const {
        AppConfig config;
        config.dataDir = data().string();
        config.assetDir = assets().string();
        config.seed = 7;
        return config;
    }

private:
    TempDir root_;
};

// Boots an app, creates a DBManager and runs its start-up to the end.
class DatabaseLaunch {
public:
    explicit DatabaseLaunch(const DataFolders& folders) : DatabaseLaunch(folders.Config()) {}
    explicit DatabaseLaunch(AppConfig config) : app(std::move(config)) {
        db = app.CreateObject("DBManager")->AddComponent<DBManager>();
        const SequenceHandle startup = db->StartSequence(db->InitDBManager());
        finished = StepUntil(app, [this, startup] { return !db->IsRunning(startup); }, 600);
    }

    std::vector<std::string> Log() { return app.log().Lines(); }

    App app;
    DBManager* db = nullptr;
    bool finished = false;
};

}  // namespace tw::test
