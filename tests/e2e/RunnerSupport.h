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

#include <csignal>
#include <optional>

#include <nlohmann/json.hpp>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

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

// The program driven line by line through a shell command (which may set variables or run it
// under xvfb-run): each command is carried out before the next is read, so a test can look at
// the state before it decides what comes next. Standard error goes to errFile.
class RunnerSession {
public:
    RunnerSession(const std::string& command, const std::filesystem::path& errFile) {
        int in[2], out[2];
        // Close-on-exec: a session started later must not hold this one's pipes open.
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            setpgid(0, 0);  // a kill reaches the game under the shell, not the shell alone
            dup2(in[0], 0);
            dup2(out[1], 1);
            const std::string withErr = command + " 2> '" + errFile.string() + "'";
            for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
            execl("/bin/sh", "sh", "-c", withErr.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        to_ = fdopen(in[1], "w");
        from_ = fdopen(out[0], "r");
    }
    ~RunnerSession() {
        if (pid_ > 0 && status_ < 0) {
            Kill();
            Finish();
        }
    }
    // The shell's process; the game's own when the command starts with `exec`.
    pid_t pid() const { return pid_; }
    // SIGKILL for the game and everything it runs under, wherever it is.
    void Kill() {
        if (pid_ > 0) kill(-pid_, SIGKILL);
    }
    RunnerSession(const RunnerSession&) = delete;
    RunnerSession& operator=(const RunnerSession&) = delete;

    bool Send(const std::string& line) {
        if (!to_) return false;
        return std::fputs((line + "\n").c_str(), to_) >= 0 && std::fflush(to_) == 0;
    }
    std::optional<std::string> ReadLine() {
        if (!from_) return std::nullopt;
        std::string line;
        for (int c; (c = std::fgetc(from_)) != EOF;) {
            if (c == '\n') return line;
            line += static_cast<char>(c);
        }
        return line.empty() ? std::nullopt : std::optional<std::string>(line);
    }
    // Sends `dump` and returns its line; lines printed before it (refusals) are skipped.
    std::optional<nlohmann::json> Dump() {
        if (!Send("dump")) return std::nullopt;
        while (auto line = ReadLine()) {
            auto j = nlohmann::json::parse(*line, nullptr, false);
            if (j.is_object() && j.contains("frame")) return j;
            if (j.is_object() && j.contains("error")) return std::nullopt;
        }
        return std::nullopt;
    }
    // Ends the script and waits for the program; its exit status, -1 when it died of a signal.
    int Finish() {
        if (to_) {
            std::fclose(to_);
            to_ = nullptr;
        }
        if (from_) {
            while (std::fgetc(from_) != EOF) {}
            std::fclose(from_);
            from_ = nullptr;
        }
        if (pid_ > 0 && status_ < 0) {
            int raw = 0;
            waitpid(pid_, &raw, 0);
            status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        }
        return status_;
    }

private:
    pid_t pid_ = -1;
    int status_ = -1;
    FILE* to_ = nullptr;
    FILE* from_ = nullptr;
};

inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace tw::test
