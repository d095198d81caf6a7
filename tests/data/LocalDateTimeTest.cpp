/*
 * Checks the conversion between clock time, LocalDateTime and the 19-character text kept in the
 * database. Formatting and parsing are tested as a pair that must give back the same second, and
 * the parser is also given texts it has to refuse by returning no value.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "data/LocalDateTime.h"

namespace tw {
namespace {

using namespace std::chrono;

TEST(LocalDateTime, TextHasTheStoredShape) {
    const std::string text = FormatLocalDateTime(ToLocalDateTime(system_clock::now()));
    ASSERT_EQ(text.size(), 19u);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The expected character for each position, where '0' stands for any digit: dashes at 4
        // and 7, a space at 10, colons at 13 and 16.
        const char expected = i == 4 || i == 7 ? '-' : i == 10 ? ' ' : i == 13 || i == 16 ? ':' : '0';
        if (expected == '0') {
            EXPECT_TRUE(text[i] >= '0' && text[i] <= '9') << text;
        } else {
            EXPECT_EQ(text[i], expected) << text;
        }
    }
}

TEST(LocalDateTime, ReadsBackTheSameSecond) {
    const LocalDateTime now = ToLocalDateTime(system_clock::now());
    // The offsets move the time across minutes, hours, seasons and years, so the round trip does
    // not depend on the moment the test runs.
    for (const seconds offset : {seconds(0), seconds(1), seconds(hours(-3)), seconds(hours(24 * 200)),
                                 seconds(hours(-24 * 365 * 20)), seconds(59)}) {
        const LocalDateTime time = now + offset;
        const auto back = ParseLocalDateTime(FormatLocalDateTime(time));
        ASSERT_TRUE(back.has_value()) << FormatLocalDateTime(time);
        EXPECT_EQ(*back, time) << FormatLocalDateTime(time);
    }
}

TEST(LocalDateTime, DropsTheFractionOfASecond) {
    const system_clock::time_point now = system_clock::now();
    // Together the two bounds demand rounding down: 10:00:00.7 must become 10:00:00, as 10:00:01
    // would be later than the input.
    EXPECT_LE(ToLocalDateTime(now), now);
    EXPECT_GT(ToLocalDateTime(now) + seconds(1), now);
}

TEST(LocalDateTime, ALeapDayIsADate) {
    const auto leap = ParseLocalDateTime("2024-02-29 12:30:05");
    ASSERT_TRUE(leap.has_value());
    EXPECT_EQ(FormatLocalDateTime(*leap), "2024-02-29 12:30:05");
}

TEST(LocalDateTime, TextsThatAreNotATimeReadAsNone) {
    // Several of these have the right length of 19, so counting characters is not enough:
    // separators, digits and ranges must be checked too. 29 February 2023 and 31 April need the
    // real length of the month.
    for (const char* text : {"", "2024-01-01", "2024-01-01T10:00:00", "2024-1-01 10:00:00", "2024-01-01 10:00:0",
                             " 2024-01-01 10:00:00", "2024-01-01 10:00:00 ", "2024-13-01 10:00:00",
                             "2024-00-10 10:00:00", "2023-02-29 10:00:00", "2024-04-31 10:00:00",
                             "2024-01-01 24:00:00", "2024-01-01 10:60:00", "2024-01-01 10:00:60",
                             "2024-01-01 1a:00:00", "yesterday at noon!!"}) {
        EXPECT_FALSE(ParseLocalDateTime(text).has_value()) << '"' << text << '"';
    }
}

}  // namespace
}  // namespace tw
