#pragma once
// Runs the built program the way a player's bug report or a test script would, and reads
// back what it printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tw::test {

struct RunResult {
    int status = -1;
    std::vector<std::string> lines;  // standard output, line by line

    // Every printed line that is an object holding key.
    std::vector<nlohmann::json> WithKey(const std::string& key) const {
        std::vector<nlohmann::json> found;
        for (const auto& l : lines) {
            auto j = nlohmann::json::parse(l, nullptr, false);
            if (j.is_object() && j.contains(key)) found.push_back(j);
        }
        return found;
    }
    std::vector<nlohmann::json> Dumps() const { return WithKey("frame"); }
};

class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tw-e2e-XXXXXX").string();
        if (!mkdtemp(pattern.data())) ADD_FAILURE() << "no temporary folder";
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Runs `tumblewalk --headless` with the script and extra arguments; the data folder is
// data when given, else a fresh one.
inline RunResult RunHeadless(const std::string& script, const std::filesystem::path& data,
                             const std::string& extraArgs = "--seed 7") {
    const std::filesystem::path scriptFile = data / "script.txt";
    std::filesystem::create_directories(data);
    std::ofstream(scriptFile) << script;
    const std::filesystem::path outFile = data / "out.txt";
    const std::string command = std::string("'") + TW_TEST_BINARY + "' --headless --script '" +
                                scriptFile.string() + "' --data-dir '" + (data / "d").string() + "' " + extraArgs +
                                " > '" + outFile.string() + "' 2> '" + (data / "err.txt").string() + "'";
    RunResult result;
    const int raw = std::system(command.c_str());
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream out(outFile);
    for (std::string line; std::getline(out, line);) result.lines.push_back(line);
    return result;
}

// Plays a script in a fresh data folder and expects it to end cleanly.
inline RunResult Play(const std::string& script, const std::string& extraArgs = "--seed 7") {
    ScratchFolder tmp;
    RunResult r = RunHeadless(script, tmp.path(), extraArgs);
    EXPECT_EQ(r.status, 0) << "the script must end cleanly";
    return r;
}

// The run's dumps, exactly as many as expected (padded with nulls when some are missing).
inline std::vector<nlohmann::json> DumpsOf(const RunResult& r, std::size_t expected) {
    std::vector<nlohmann::json> dumps = r.Dumps();
    EXPECT_EQ(dumps.size(), expected);
    dumps.resize(expected);
    return dumps;
}

inline bool Contains(const nlohmann::json& list, const std::string& value) {
    return std::find(list.begin(), list.end(), nlohmann::json(value)) != list.end();
}

// The widgets a click or tap was refused on, in order.
inline std::vector<std::string> Refused(const RunResult& r) {
    std::vector<std::string> names;
    for (const nlohmann::json& line : r.WithKey("refused")) names.push_back(line["refused"]);
    return names;
}

inline int SoundsNamed(const nlohmann::json& dump, const std::string& name) {
    return static_cast<int>(std::count_if(dump["sounds"].begin(), dump["sounds"].end(),
                                           [&](const nlohmann::json& s) { return s["name"] == name; }));
}

}  // namespace tw::test
