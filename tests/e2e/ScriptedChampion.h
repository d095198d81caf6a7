#pragma once
// A champion played by a script that looks before it leaps: from each state dump it knows
// the path ahead and where every trap's rhythm stands (the trap animations' strike times
// come from the shipped animation files), and it steps, jumps or waits so that it never
// stands where a strike, a bite, a fall or an arrow is due.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/LiveRun.h"

namespace tw::test {

struct Cell {
    int x = 0;
    int y = 0;
    bool operator==(const Cell&) const = default;
};

inline Cell Offset(const std::string& d) {
    if (d == "up") return {0, 1};
    if (d == "right") return {1, 0};
    if (d == "down") return {0, -1};
    if (d == "left") return {-1, 0};
    return {0, 0};
}
inline Cell Plus(Cell a, Cell b, int k = 1) { return {a.x + k * b.x, a.y + k * b.y}; }
inline Cell CellOf(const nlohmann::json& j) { return {j[0].get<int>(), j[1].get<int>()}; }

// When each kind of trap strikes, read from its animation: clip length and event times.
struct TrapRhythm {
    struct Clip {
        float length = 0.0f;
        std::vector<std::pair<float, std::string>> events;
    };
    std::map<std::string, Clip> clips;  // by state name

    static TrapRhythm Load(const std::string& kind) {
        TrapRhythm rhythm;
        std::ifstream in(std::string(TW_TEST_SOURCE_DIR) + "/assets/animation/traps/" + kind + ".json");
        const auto doc = nlohmann::json::parse(in, nullptr, false);
        if (!doc.is_object()) return rhythm;
        for (const auto& state : doc["states"]) {
            if (!state.contains("clip")) continue;
            const auto& clip = doc["clips"][state["clip"].get<std::string>()];
            Clip c;
            c.length = clip.value("length", 0.0f);
            for (const auto& e : clip.value("events", nlohmann::json::array()))
                c.events.emplace_back(e["time"].get<float>(), e["call"].get<std::string>());
            rhythm.clips[state["name"].get<std::string>()] = c;
        }
        return rhythm;
    }
};

class ScriptedChampion {
public:
    struct Outcome {
        bool alive = false;
        bool reached = false;
        int hpLost = 0;
        std::string why;
    };

    explicit ScriptedChampion(LiveRun& run) : run_(run) {
        for (const char* kind : {"thornfloor", "axemachine", "blademachine", "punchmachine", "crossbow",
                                 "flamemachine"})
            rhythms_[kind] = TrapRhythm::Load(kind);
    }

    // Starts a free run (or the run of another start button) and plays until the champion
    // stands on the last block of `section` (or the run is cleared); gives up after
    // `maxSeconds` of game time.
    Outcome Play(const std::string& section, double maxSeconds = 240.0,
                 const std::string& start = "MainPanel.button_freeplay") {
        Outcome o;
        run_.Send("ready");
        run_.Send("click " + start);
        run_.Send("wait 0.6");
        int startHp = -1;
        for (int guard = 0; guard < 20000; ++guard) {
            auto dump = run_.Dump();
            if (!dump) {
                o.why = "the program ended";
                return o;
            }
            const auto& d = *dump;
            const auto& champion = d["champion"];
            if (champion.is_null()) continue;
            if (startHp < 0) startHp = champion["currentHp"].get<int>();
            o.hpLost = startHp - champion["currentHp"].get<int>();
            if (d["run"]["isClear"].get<bool>()) {
                o.alive = o.reached = !champion["isDead"].get<bool>();
                return o;
            }
            if (champion["isDead"].get<bool>()) {
                o.why = "died at " + champion["origin"].dump() + " after " + d["frame"].dump() + " frames";
                return o;
            }
            if (d["frame"].get<double>() / 60.0 > maxSeconds) {
                o.why = "out of time at " + champion["origin"].dump();
                return o;
            }
            ReadPath(d);
            const int here = IndexOf(CellOf(champion["origin"]));
            if (AtEndOf(here, section)) {
                o.alive = o.reached = true;
                return o;
            }
            if (champion["isMoving"].get<bool>() || !d["run"]["queue"].empty() || here < 0) {
                run_.Send("frames 1");
                continue;
            }
            const std::string decision = Decide(d, here);
            if (std::getenv("TW_SCRIPTED_TRACE")) std::fprintf(stderr, "%s %d %s hp %d\n", d["frame"].dump().c_str(), here, decision.c_str(), champion["currentHp"].get<int>());
            run_.Send(decision);
            if (decision.rfind("tap", 0) == 0) run_.Send("frames 1");  // a tap acts in the next frame
        }
        o.why = "too many decisions";
        return o;
    }

    struct Block {
        Cell cell;
        std::string terrain;
        std::string direction;
        nlohmann::json trap;
        nlohmann::json enemy;
        std::string section;
    };

    // Every block seen so far, by id: where it lies and what stands on it.
    const std::map<int, nlohmann::json>& Seen() const { return seen_; }

private:
    void ReadPath(const nlohmann::json& d) {
        blocks_.clear();
        for (const auto& b : d["path"]["blocks"]) {
            seen_[b["id"].get<int>()] = {b["cell"], b["terrain"], b["direction"], b["pathDirection"],
                                         b["trap"].is_null() ? nlohmann::json() : b["trap"]["type"],
                                         b["item"].is_null() ? nlohmann::json() : b["item"]["type"]};
            if (b["isCollapsed"].get<bool>()) continue;
            blocks_.push_back({CellOf(b["cell"]), b["terrain"].get<std::string>(), b["direction"].get<std::string>(),
                               b["trap"], b.value("enemy", nlohmann::json()),
                               b["section"].is_string() ? b["section"].get<std::string>() : std::string()});
        }
        now_ = d["frame"].get<double>() / 60.0;
    }

    int IndexOf(Cell c) const {
        for (std::size_t i = 0; i < blocks_.size(); ++i)
            if (blocks_[i].cell == c) return static_cast<int>(i);
        return -1;
    }
    // The champion stands on the section's last block: the next block is another's.
    bool AtEndOf(int i, const std::string& section) const {
        const auto n = static_cast<int>(blocks_.size());
        return i >= 0 && i + 1 < n && blocks_[static_cast<std::size_t>(i)].section == section &&
               blocks_[static_cast<std::size_t>(i + 1)].section != section;
    }

    // A landing there is harmful whenever it happens (or it moves the champion on).
    bool Unlandable(const Block& b) const {
        if (b.terrain == "empty" || b.terrain == "magma") return true;
        if (!b.enemy.is_null() && !b.enemy["isDead"].get<bool>()) return true;
        if (b.trap.is_null()) return false;
        const std::string type = b.trap["type"];
        return (type == "jawmachine" && !b.trap["isInvoked"].get<bool>()) || type == "pushpad";
    }

    // Whether a strike can reach the cell between t0 and t1 (seconds from now).
    bool Struck(Cell cell, double t0, double t1) const {
        for (const Block& b : blocks_) {
            if (b.trap.is_null() || b.trap["cycle"].is_null()) continue;
            const std::string type = b.trap["type"];
            const auto rhythm = rhythms_.find(type);
            if (rhythm == rhythms_.end()) continue;
            const std::string state = b.trap["cycle"]["state"];
            const auto clip = rhythm->second.clips.find(state);
            if (clip == rhythm->second.clips.end() || clip->second.length <= 0.0f) continue;
            const double phase = b.trap["cycle"]["time"].get<double>();
            const double length = clip->second.length;
            const Cell ahead = Offset(b.trap["direction"]);
            for (const auto& [time, call] : clip->second.events) {
                // Every occurrence of the event within the window, with a margin either side.
                double first = time - std::fmod(phase, length);
                while (first < t0 - 1.5) first += length;
                for (double at = first; at <= t1 + 1.5; at += length) {
                    auto hits = [&](Cell c, double from, double to) {
                        return c == cell && to >= t0 - 0.12 && from <= t1 + 0.12;
                    };
                    if (call == "SetThornUp(1)" && hits(b.cell, at, at + 0.95)) return true;
                    if (call == "BlademachineAttack")
                        for (int dx = -1; dx <= 1; ++dx)
                            for (int dy = -1; dy <= 1; ++dy)
                                if (hits({b.cell.x + dx, b.cell.y + dy}, at, at)) return true;
                    if (call == "PunchmachineAttack" && hits(Plus(b.cell, ahead), at, at)) return true;
                    if (call == "FlamemachineAttack" &&
                        (hits(Plus(b.cell, ahead), at, at + 0.3) || hits(Plus(b.cell, ahead, 2), at, at + 0.3)))
                        return true;
                    if (call.rfind("AxemachineAttack(", 0) == 0 && hits(AxeCell(b, call), at, at)) return true;
                    if (call == "CrossbowAttack")
                        for (int k = 0; k <= 25; ++k)
                            if (hits(Plus(b.cell, ahead, k), at + (k - 3.0) / 5.0, at + (k + 2.0) / 5.0)) return true;
                }
            }
        }
        return false;
    }

    static Cell AxeCell(const Block& b, const std::string& call) {
        const int value = call[17] - '0';
        static const std::vector<std::string> order{"left", "up", "right", "down"};  // 0 1 2 3 by world number
        int turn = 0;
        const std::string facing = b.trap["direction"];
        if (facing == "right") turn = 1;
        if (facing == "down") turn = 2;
        if (facing == "left") turn = 3;
        const int world = (value + turn) % 4;
        return Plus(b.cell, Offset(order[static_cast<std::size_t>(world)]));
    }

    // A landing on index i at `at` seconds from now, staying `stay` seconds; ice carries on.
    bool SafeLanding(int i, double at, double stay, double moveTime) const {
        if (i < 0 || static_cast<std::size_t>(i) >= blocks_.size()) return false;
        const Block& b = blocks_[static_cast<std::size_t>(i)];
        if (Unlandable(b)) return false;
        if (b.terrain == "ice") return !Struck(b.cell, at, at + 0.1) && SafeLanding(i + 1, at + moveTime * 0.67, stay, moveTime);
        if (!b.trap.is_null() && b.trap["type"] == "thornfloor" && b.trap["isThornUp"].get<bool>() && at < 0.1) return false;
        return !Struck(b.cell, 0.0, at + stay);
    }

    std::string Decide(const nlohmann::json& d, int here) {
        const double speed = 0.3 - 0.04 * championSpeed(d);
        const std::string heading = d["champion"]["direction"];
        const Cell origin = CellOf(d["champion"]["origin"]);
        const double stay = 0.3;
        const bool canJump = here + 2 < static_cast<int>(blocks_.size()) &&
                             blocks_[static_cast<std::size_t>(here + 2)].cell == Plus(origin, Offset(heading), 2);
        // Early in a move the body is still near the cell it leaves.
        const bool leaveOk = !Struck(origin, 0.0, 0.6 * speed);
        const bool stepOk = leaveOk && here + 1 < static_cast<int>(blocks_.size()) &&
                            SafeLanding(here + 1, speed, stay, speed);
        const bool jumpOk = leaveOk && canJump && SafeLanding(here + 2, 1.5 * speed, stay, speed);
        const bool hereSafe = !Struck(origin, 0.0, 0.25);
        ++waits_;
        if (stepOk) return waits_ = 0, "tap step";
        if (jumpOk) return waits_ = 0, "tap jump";
        // Standing on a block that is about to fall or be struck: go on whatever comes.
        if (!hereSafe || waits_ > 60) {
            waits_ = 0;
            const bool nextLandable = here + 1 < static_cast<int>(blocks_.size()) &&
                                      !Unlandable(blocks_[static_cast<std::size_t>(here + 1)]);
            return nextLandable || !canJump ? "tap step" : "tap jump";
        }
        return "frames 2";
    }

    static double championSpeed(const nlohmann::json& d) {
        // The catalogue's speed, from the walk's duration the dump does not carry: the
        // champion id names it.
        static const std::map<std::string, int> speeds{{"paladin", 1}, {"mummy", 1}, {"golem", 1},
                                                       {"babarian", 2}, {"necromancer", 2}, {"yeti", 2},
                                                       {"kobble", 3}, {"amazon", 4}, {"pengo", 5},
                                                       {"scarab", 5}, {"imp", 5}};
        const auto it = speeds.find(d["champion"]["id"].get<std::string>());
        return it == speeds.end() ? 3 : it->second;
    }

    LiveRun& run_;
    std::map<std::string, TrapRhythm> rhythms_;
    std::vector<Block> blocks_;
    std::map<int, nlohmann::json> seen_;
    double now_ = 0.0;
    int waits_ = 0;
};

}  // namespace tw::test
