#include "core/AutoplayPlanner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "core/PlayManager.h"

namespace tw {

namespace {

constexpr double kMargin = 0.07;     // kept clear on either side of a strike or a fall
constexpr int kGoalBlocks = 4;       // a plan is complete once this much further along
constexpr int kMaxActions = 5;
constexpr int kMaxCarries = 8;       // ice after ice after ice...
constexpr int kDepartures = 3;       // per action: now and after the next dangers
constexpr double kMaxWait = 3.5;
constexpr float kJumpFactor = 1.5f;
constexpr float kSlipFactor = 0.6666f;
constexpr double kNever = std::numeric_limits<double>::infinity();

// Where the champion is between two actions.
struct State {
    Node cell;
    Direction heading = Direction::right;
    bool firstStep = false;
    double since = 0.0;  // on this cell (as far as strikes can tell) from then
    double ready = 0.0;  // earliest moment the next action can start
    double fallTime = kNever;
    int progress = 0;
    int gained = 0;
    int damage = 0;
    int items = 0;
    bool spendsNextAction = false;
};

struct Score {
    bool alive = false;
    int damage = 0;
    double value = kNever;  // lower is better: time spent less ground won

    bool BetterThan(const Score& o) const {
        if (alive != o.alive) return alive;
        if (damage != o.damage) return damage < o.damage;
        return value < o.value;
    }
};

class Planner {
public:
    explicit Planner(const AutoplaySituation& s) : s_(s) {}

    AutoplayPlan Plan() {
        State root;
        root.cell = s_.origin;
        root.heading = s_.heading;
        root.firstStep = s_.firstStep;
        root.since = s_.now;
        root.ready = s_.now + s_.frame;
        root.fallTime = s_.fallTime;
        root.progress = s_.progress;
        root.spendsNextAction = s_.spendsNextAction;

        AutoplayPlan plan;
        Score best;
        for (const double d : Departures(root))
            for (const AutoplayChoice a : {AutoplayChoice::step, AutoplayChoice::jump}) {
                if (root.spendsNextAction && a == AutoplayChoice::jump) continue;  // in place either way
                const Score score = Act(root, d, a, 1);
                if (!score.BetterThan(best)) continue;
                best = score;
                plan.now = d <= root.ready + 1e-6 ? a : AutoplayChoice::wait;
                plan.departure = d;
                plan.survives = score.alive;
                plan.damage = score.damage;
            }
        return plan;
    }

private:
    const CellForecast* Cell(Node n) const { return s_.cell ? s_.cell(n) : nullptr; }

    double Duration(AutoplayChoice a) const {
        return a == AutoplayChoice::jump ? s_.walkDuration * kJumpFactor : s_.walkDuration;
    }

    static Node Ahead(Node from, Direction d, int k) {
        const Node o = DirectionOffset(d);
        return {from.x + k * o.x, from.y + k * o.y};
    }

    // Damage from strikes on a cell while the champion is on it over [from, to].
    int StrikesOn(Node n, double from, double to) const {
        const CellForecast* c = Cell(n);
        if (!c) return 0;
        int damage = 0;
        for (const StrikeWindow& w : c->strikes)
            if (w.from - kMargin <= to && w.to + kMargin >= from) damage += w.damage;
        return damage;
    }

    // When the next action could start: as soon as allowed, and just after each danger
    // on the cells the action could reach has passed, while the ground here still holds.
    // The search asks this at every node it visits, so the candidates go into one kept
    // buffer and the few chosen come back by value: planning makes no heap call.
    struct DepartureTimes {
        std::array<double, kDepartures> times{};
        std::size_t count = 0;
        const double* begin() const { return times.data(); }
        const double* end() const { return times.data() + count; }
    };
    DepartureTimes Departures(const State& s) const {
        static thread_local std::vector<double> times;  // every planner's, one per thread
        times.assign(1, s.ready);
        const Direction d = s.firstStep ? Direction::right : s.heading;
        for (const int k : {1, 2}) {
            const Node target = Ahead(s.cell, d, k);
            const CellForecast* c = Cell(target);
            if (!c) continue;
            std::array<const CellForecast*, 2> reached{c, nullptr};
            if (c->carriesOn) reached[1] = Cell(target + DirectionOffset(*c->carriesOn));
            for (const CellForecast* r : reached) {
                if (!r) continue;
                for (const StrikeWindow& w : r->strikes) {
                    const double after = w.to + kMargin + s_.frame;
                    if (after > s.ready && after < s.ready + kMaxWait) times.push_back(after);
                }
            }
        }
        std::sort(times.begin(), times.end());
        times.erase(std::unique(times.begin(), times.end(),
                                [this](double a, double b) { return std::abs(a - b) < s_.frame * 0.5; }),
                    times.end());
        std::erase_if(times, [&](double t) { return t > s.ready && t >= s.fallTime - kMargin; });
        DepartureTimes chosen;
        chosen.count = std::min<std::size_t>(times.size(), kDepartures);
        std::copy_n(times.begin(), chosen.count, chosen.times.begin());
        return chosen;
    }

    Score Leaf(const State& s) const {
        Score score;
        score.alive = s.damage < s_.hp;
        score.damage = s.damage;
        score.value = s.ready - s_.walkDuration * (s.gained + 0.3 * s.items);
        return score;
    }

    static Score Dead(const State& s, double when) {
        Score score;
        score.damage = s.damage;
        score.value = -when;  // of two falls, the later leaves more time to be proved wrong
        return score;
    }

    Score Explore(const State& s, int actions) const {
        if (s.damage >= s_.hp) return Dead(s, s.ready);
        if (s.gained >= kGoalBlocks || actions >= kMaxActions) return Leaf(s);
        Score best = Dead(s, s.ready);
        for (const double d : Departures(s))
            for (const AutoplayChoice a : {AutoplayChoice::step, AutoplayChoice::jump}) {
                if (s.spendsNextAction && a == AutoplayChoice::jump) continue;
                const Score score = Act(s, d, a, actions + 1);
                if (score.BetterThan(best)) best = score;
            }
        return best;
    }

    // The action `a` started at `d` from state s, and the best that can follow.
    Score Act(const State& s, double d, AutoplayChoice a, int actions) const {
        State next = s;
        next.damage += StrikesOn(s.cell, s.since, d);
        if (d >= s.fallTime - kMargin) return Dead(next, s.fallTime);
        const double landing = d + Duration(a) + s_.frame;
        if (s.spendsNextAction) {
            // The action is spent standing where it is.
            next.spendsNextAction = false;
            next.damage += StrikesOn(s.cell, d, landing);
            if (landing >= s.fallTime - kMargin) return Dead(next, s.fallTime);
            next.since = landing;
            next.ready = landing + s_.frame;
            return Explore(next, actions);
        }
        const Direction heading = s.firstStep ? Direction::right : s.heading;
        next.firstStep = false;
        const Node target = Ahead(s.cell, heading, a == AutoplayChoice::jump ? 2 : 1);
        if (!Land(next, target, d, landing, heading, 0)) return Dead(next, landing);
        return Explore(next, actions);
    }

    // The champion reaches `cell` (its place from `since`, its feet down at `landing`):
    // the landing rules, and any carry on to the next cell. False when it falls.
    bool Land(State& s, Node cell, double since, double landing, Direction heading, int carries) const {
        const CellForecast* c = Cell(cell);
        if (!c || !c->standing || c->fallTime <= landing + kMargin) return false;
        s.cell = cell;
        s.heading = c->heading != Direction::none ? c->heading : heading;
        s.gained += std::max(0, c->progress - s.progress);
        s.progress = c->progress;
        if (c->hasItem) ++s.items;
        s.fallTime = landing + [&] {
            const CollapseTiming t = CollapseTimingFor(c->progress);
            return static_cast<double>(t.delay + t.shiveringDuration);
        }();
        if (c->bitesOnLanding) s.damage += c->biteDamage;
        s.spendsNextAction = c->spendsNextAction || c->bitesOnLanding;
        if (c->carriesOn && carries < kMaxCarries) {
            s.damage += StrikesOn(cell, since, landing);
            const double step = c->carryIsSlide ? s_.walkDuration * kSlipFactor : s_.walkDuration;
            const Direction keep = c->carryIsSlide ? Direction::none : heading;
            if (!Land(s, cell + DirectionOffset(*c->carriesOn), landing, landing + step + s_.frame, keep, carries + 1))
                return false;
            if (!c->carryIsSlide) s.heading = heading;  // a push leaves the champion facing its way
            return true;
        }
        s.since = since;
        s.ready = landing + s_.frame;
        return true;
    }

    const AutoplaySituation& s_;
};

}  // namespace

AutoplayPlan PlanAutoplay(const AutoplaySituation& situation) { return Planner(situation).Plan(); }

}  // namespace tw
