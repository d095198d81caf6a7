#pragma once
// The game's local date and time, to the whole second, and its text form in the player
// database: "YYYY-MM-DD HH:MM:SS" in local time.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tw {

using LocalDateTime = std::chrono::time_point<std::chrono::system_clock, std::chrono::seconds>;

// Truncates a clock reading to the second.
LocalDateTime ToLocalDateTime(std::chrono::system_clock::time_point time);

std::string FormatLocalDateTime(LocalDateTime time);
// None when the text is not of the form above or names no real date.
std::optional<LocalDateTime> ParseLocalDateTime(std::string_view text);

}  // namespace tw
