#pragma once
// The developer log: diagnostic lines kept for the in-game console and the scenario
// runner's dump. Nothing in the game reads it back. Safe to write from any thread.
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

class DevLog {
public:
    // Appends one line. Lines written while no log is current go to standard error.
    static void Write(std::string_view line);

    // Every line written so far (the console shows the newest ones).
    std::vector<std::string> Lines() const;
    // Lines written since the previous call; used for the runner's "since" lists.
    std::vector<std::string> TakeNew();
    std::size_t Count() const;
    void Clear();

    // Also echo every line to standard error (the windowed game does; tests do not).
    void SetEcho(bool echo);

    // The log that Write() appends to; the running app installs its own.
    static DevLog* Current();
    static void SetCurrent(DevLog* log);

    void Append(std::string line);

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::size_t taken_ = 0;
    bool echo_ = false;
    static constexpr std::size_t kMaxLines = 5000;
};

// Shorthand for the trace lines and lookup failures the game writes.
inline void Log(std::string_view line) { DevLog::Write(line); }

}  // namespace tw
