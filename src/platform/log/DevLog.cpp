/*
 * Routes developer lines to whichever DevLog is installed as current, or straight to standard
 * error when none is. An installed log keeps its lines under one mutex, with taken_ marking how
 * many of them TakeNew has already handed out.
 */
#include "platform/log/DevLog.h"

#include <atomic>
#include <cstdio>

namespace tw {

namespace {
std::atomic<DevLog*> g_current{nullptr};
}

void DevLog::Write(std::string_view line) {
    if (DevLog* log = g_current.load()) {
        log->Append(std::string(line));
    } else {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    }
}

DevLog* DevLog::Current() { return g_current.load(); }
void DevLog::SetCurrent(DevLog* log) { g_current.store(log); }

void DevLog::Append(std::string line) {
    std::lock_guard lock(mutex_);
    if (echo_) std::fprintf(stderr, "%s\n", line.c_str());
    lines_.push_back(std::move(line));
    if (lines_.size() > kMaxLines) {
        // Keep memory bounded in very long sessions; drop the oldest half.
        const std::size_t drop = lines_.size() - kMaxLines / 2;
        lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(drop));
        // taken_ counts from the front of lines_, so it shifts with the erase: 3000 becomes 499,
        // and 1000 becomes 0.
        taken_ = taken_ > drop ? taken_ - drop : 0;
    }
}

std::vector<std::string> DevLog::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> DevLog::TakeNew() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> fresh(lines_.begin() + static_cast<std::ptrdiff_t>(taken_), lines_.end());
    taken_ = lines_.size();
    return fresh;
}

std::size_t DevLog::Count() const {
    std::lock_guard lock(mutex_);
    return lines_.size();
}

void DevLog::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
    taken_ = 0;
}

void DevLog::SetEcho(bool echo) {
    std::lock_guard lock(mutex_);
    echo_ = echo;
}

}  // namespace tw
