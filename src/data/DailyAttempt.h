#pragma once
// The day's best attempt at the daily run as the player database keeps it: its score, the
// champion who ran it and everything the champion did, so that a ghost can walk it again.
// Times are seconds of the run's own clock (game time since the first step, frozen while
// paused); each move is a step or jump the player asked for, or a slide or knock-back the
// path gave, with where it went and the score when it began.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

struct GhostMove {
    float t = 0.0f;
    std::string kind;  // "walk", "jump", "slip", "knockback"; "continue" (back at the start), "end" (the run ended)
    std::vector<int> from{0, 0};
    std::vector<int> to{0, 0};
    float d = 0.0f;  // how long the move takes
    int score = 0;   // the run's score when it began

    template <class V>
    void Fields(V& v) {
        v("t", t);
        v("kind", kind);
        v("from", from);
        v("to", to);
        v("d", d);
        v("score", score);
    }
};

struct DailyAttemptModel {
    std::string date;  // "YYYY-MM-DD", local
    int score = 0;
    std::string championId;
    std::vector<GhostMove> moves;
};

// The moves as the database stores them (JSON text), and back; none for text that is not
// such a list (a damaged row plays no ghost).
std::string MovesToText(const std::vector<GhostMove>& moves);
std::optional<std::vector<GhostMove>> MovesFromText(std::string_view text, std::string* error);

// The local calendar date of a wall-clock reading, "YYYY-MM-DD".
std::string LocalDateText(std::int64_t secondsSinceEpoch);
// The path's seed for a date text: the same date gives the same seed on every machine.
std::uint64_t DailySeed(std::string_view date);

}  // namespace tw
