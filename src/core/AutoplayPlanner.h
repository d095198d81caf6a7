#pragma once
// The autoplay champion's judgement: given what stands on the cells ahead and when each
// hazard strikes, which action to press now (step, jump) or whether to hold still. It looks
// a few actions ahead, trying each action now and just after each danger on the cells it
// would reach has passed, and keeps the plan that takes the least damage and covers the path
// fastest. Plain data in, a choice out, so it can be tried on made-up paths.
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "core/Node.h"
#include "core/RunTypes.h"

namespace tw {

// A time span in game seconds (scaled clock) during which a champion on the cell is hit.
struct StrikeWindow {
    double from = 0.0;
    double to = 0.0;
    int damage = 1;
};

// What the champion would meet on one cell.
struct CellForecast {
    bool standing = false;  // a block one can stand on (a hole or a fallen block is not)
    Direction heading = Direction::none;  // the path's heading leaving the block
    int progress = 0;
    double fallTime = std::numeric_limits<double>::infinity();  // a collapse already under way
    bool spendsNextAction = false;  // water: the next action is spent standing
    bool bitesOnLanding = false;    // a jaw machine that has not closed yet
    int biteDamage = 1;
    // A landing here carries the champion on by one cell (ice slides, push pads walk).
    std::optional<Direction> carriesOn;
    bool carryIsSlide = false;
    bool hasItem = false;
    std::vector<StrikeWindow> strikes;
};

struct AutoplaySituation {
    double now = 0.0;
    double frame = 1.0 / 60.0;     // one frame: a pressed action starts on the next one
    float walkDuration = 0.2f;     // one walking step; a jump takes 1.5 times, a slide 0.6666
    Node origin;
    Direction heading = Direction::right;
    bool firstStep = false;        // the run's first action goes toward +x
    int hp = 1;
    int progress = 0;
    bool spendsNextAction = false; // standing in water or held by a jaw
    double fallTime = std::numeric_limits<double>::infinity();  // of the block underfoot
    std::function<const CellForecast*(Node)> cell;  // null: nothing stands there
};

enum class AutoplayChoice { wait, step, jump };

struct AutoplayPlan {
    AutoplayChoice now = AutoplayChoice::wait;
    bool survives = false;
    int damage = 0;
    double departure = 0.0;  // when the first action is meant to start
};

AutoplayPlan PlanAutoplay(const AutoplaySituation& situation);

}  // namespace tw
