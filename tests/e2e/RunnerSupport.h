#pragma once
// Runs the built program the way a player's bug report or a test script would, and reads
// back what it printed.
#include <gtest/gtest.h>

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

}  // namespace tw::test
