/*
 * Converts between whole-second clock readings and local-time text. Formatting and parsing both
 * use the machine's time zone, so text written in one zone and read in another can name a
 * different instant. Parsing checks the shape, the digits and the calendar ranges before it
 * converts, and gives no value when one of them fails.
 */
#include "data/LocalDateTime.h"

#include <cstdio>
#include <ctime>

namespace tw {

// floor rounds down on both sides of the epoch: 1.9 s becomes 1 s, and -0.5 s becomes -1 s.
LocalDateTime ToLocalDateTime(std::chrono::system_clock::time_point time) {
    return std::chrono::floor<std::chrono::seconds>(time);
}

std::string FormatLocalDateTime(LocalDateTime time) {
    const std::time_t t = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&t, &local);
    char text[64];
    // tm counts years from 1900 and months from 0, hence the two additions; the parser subtracts
    // the same amounts.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

namespace {

// Reads exactly `digits` decimal digits at `pos`.
bool ReadNumber(std::string_view text, std::size_t pos, std::size_t digits, int& out) {
    if (pos + digits > text.size()) return false;
    int value = 0;
    for (std::size_t i = pos; i < pos + digits; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    // Written only once all digits have passed, so a failed read leaves out unchanged.
    out = value;
    return true;
}

}  // namespace

std::optional<LocalDateTime> ParseLocalDateTime(std::string_view text) {
    // 0123456789012345678
    // YYYY-MM-DD HH:MM:SS
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' ||
        text[13] != ':' || text[16] != ':') {
        return std::nullopt;
    }
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!ReadNumber(text, 0, 4, year) || !ReadNumber(text, 5, 2, month) ||
        !ReadNumber(text, 8, 2, day) || !ReadNumber(text, 11, 2, hour) ||
        !ReadNumber(text, 14, 2, minute) || !ReadNumber(text, 17, 2, second)) {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year{year},
                                           std::chrono::month{static_cast<unsigned>(month)},
                                           std::chrono::day{static_cast<unsigned>(day)}};
    // Checked before mktime, which would roll an impossible date forward instead of refusing it:
    // 2023-02-30 would become 2 March.
    if (!date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;

    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;  // let the C library decide whether summer time applies
    const std::time_t t = std::mktime(&local);
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    return ToLocalDateTime(std::chrono::system_clock::from_time_t(t));
}

}  // namespace tw
