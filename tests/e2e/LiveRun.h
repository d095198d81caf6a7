#pragma once
// The program run interactively: commands go to its standard input one at a time and the
// lines it prints are read back as they come, so a test can look at the game before it
// decides what to do next.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

namespace tw::test {

class LiveRun {
public:
    LiveRun(const std::filesystem::path& dataDir, const std::vector<std::string>& extraArgs) {
        int toChild[2];
        int fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) {
            ADD_FAILURE() << "no pipes";
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            close(toChild[1]);
            close(fromChild[0]);
            if (FILE* err = std::fopen((dataDir / "err.txt").c_str(), "w")) dup2(fileno(err), 2);
            std::vector<std::string> args{TW_TEST_BINARY, "--headless", "--data-dir", (dataDir / "d").string()};
            args.insert(args.end(), extraArgs.begin(), extraArgs.end());
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        in_ = fdopen(toChild[1], "w");
        out_ = fdopen(fromChild[0], "r");
    }
    ~LiveRun() {
        if (in_) {
            std::fputs("quit\n", in_);
            std::fclose(in_);
        }
        if (out_) std::fclose(out_);
        if (pid_ > 0) {
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }
    LiveRun(const LiveRun&) = delete;
    LiveRun& operator=(const LiveRun&) = delete;

    void Send(const std::string& command) {
        if (!in_) return;
        std::fputs((command + "\n").c_str(), in_);
        std::fflush(in_);
    }

    // The next state dump; none when the program has ended.
    std::optional<nlohmann::json> Dump() {
        Send("dump");
        std::string line;
        while (ReadLine(line)) {
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_object() && j.contains("frame")) return j;
        }
        return std::nullopt;
    }

private:
    bool ReadLine(std::string& line) {
        line.clear();
        if (!out_) return false;
        char buffer[65536];
        while (std::fgets(buffer, sizeof buffer, out_)) {
            line += buffer;
            if (!line.empty() && line.back() == '\n') return true;
        }
        return !line.empty();
    }

    pid_t pid_ = -1;
    FILE* in_ = nullptr;
    FILE* out_ = nullptr;
};

}  // namespace tw::test
