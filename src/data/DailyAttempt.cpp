/*
 * Converts a daily run's moves to JSON text and back, and derives a day's date text and path seed.
 * Writing names the keys by hand while reading goes through Fields, so a renamed key must change
 * in both places. LocalDateText produces the form of date that DailySeed takes.
 */
#include "data/DailyAttempt.h"

#include <chrono>

#include <nlohmann/json.hpp>

#include "data/LocalDateTime.h"
#include "platform/json/Json.h"

namespace tw {

namespace {

struct StoredMoves {
    std::vector<GhostMove> moves;
    template <class V>
    void Fields(V& v) {
        v("moves", moves);
    }
};

bool IsCell(const std::vector<int>& cell) { return cell.size() == 2; }

}  // namespace

std::string MovesToText(const std::vector<GhostMove>& moves) {
    nlohmann::json list = nlohmann::json::array();
    for (const GhostMove& m : moves)
        list.push_back({{"t", m.t}, {"kind", m.kind}, {"from", m.from}, {"to", m.to}, {"d", m.d}, {"score", m.score}});
    return nlohmann::json{{"moves", list}}.dump();
}

std::optional<std::vector<GhostMove>> MovesFromText(std::string_view text, std::string* error) {
    StoredMoves stored;
    if (!ReadJson(text, stored, error)) return std::nullopt;
    for (const GhostMove& m : stored.moves) {
        // The text can hold cell lists of other lengths; one such move rejects the whole list.
        if (!IsCell(m.from) || !IsCell(m.to)) {
            if (error) *error = "a move without its two cells";
            return std::nullopt;
        }
    }
    return stored.moves;
}

std::string LocalDateText(std::int64_t secondsSinceEpoch) {
    return FormatLocalDateTime(LocalDateTime(std::chrono::seconds(secondsSinceEpoch))).substr(0, 10);
}

std::uint64_t DailySeed(std::string_view date) {
    // FNV-1a: fixed by the text alone, unlike std::hash.
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : date) {
        // Without the cast, a byte above 127 would sign-extend where char is signed and change the
        // seed.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace tw
