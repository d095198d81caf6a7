/*
 * Plays the game by itself: Update lifts the button it held, notes a change of state, then clicks
 * a menu button or taps an action. During a run, Play describes the blocks, traps and arrows near
 * the champion, hands that to PlanAutoplay and taps the step or jump it returns. The forecasts
 * live in cells_, which ReadSituation clears and refills, so a situation is valid only until the
 * next reading. Forecast times are on the game clock, while rests and repeat clicks use unscaled
 * time.
 */
#include "core/AutoplayComponent.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "core/ChampionComponent.h"
#include "path/BlockComponent.h"
#include "path/MagmaComponent.h"
#include "path/NewPathManager.h"
#include "path/ProjectileComponent.h"
#include "path/TrapComponent.h"
#include "platform/animation/Animator.h"
#include "platform/app/App.h"
#include "platform/pool/ObjectPool.h"
#include "ui/GameOverPanel.h"
#include "ui/MainPanel.h"
#include "ui/UIManager.h"

namespace tw {

namespace {

constexpr double kArrowReach = 0.45;   // an arrow this close to a cell's middle (along its flight) hits it
constexpr double kArrowSample = 0.04;  // seconds between looks along an arrow's flight
constexpr double kArrowFlight = 3.0;   // seconds an arrow is followed
// Seconds after an accepted menu click before it may be repeated in the same state.
constexpr double kPressAgainAfter = 5.0;

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Spans of a phase that starts with one operation and ends with another ("SetThornUp(1)"
// raises the thorns, "SetThornUp(0)" lowers them), from an animator's coming events. A
// phase under way now (`on`) starts at once.
void AddPhases(std::vector<StrikeWindow>& out, const std::vector<Animator::UpcomingEvent>& events, double now,
               bool on, std::string_view starts, std::string_view ends, double horizon, int damage) {
    // A phase already under way counts from now, since its start event has passed.
    double openedAt = now;
    bool open = on;
    // With now at 10, a start in 1 s and an end in 3 s give the span 11 to 13. If the phase was
    // already on, the start is ignored and the span is 10 to 13.
    for (const Animator::UpcomingEvent& e : events) {
        const double t = now + e.in;
        if (e.operation == starts && !open) {
            open = true;
            openedAt = t;
        } else if (e.operation == ends && open) {
            open = false;
            out.push_back({openedAt, t, damage});
        }
    }
    // No end came into view, so the danger is taken to last until the horizon.
    if (open) out.push_back({openedAt, now + horizon, damage});
}

// Live objects other than the pool's idle instances (those are counted on their own).
long long SceneObjectsOutsidePool() {
    // Each object is judged by its topmost ancestor, so the children of a pooled instance are left
    // out with it.
    long long n = 0;
    for (const GameObject* o : App::Current().AllObjects()) {
        const GameObject* root = o;
        while (root->parent()) root = root->parent();
        if (root->name != "ObjectPool") ++n;
    }
    return n;
}

}  // namespace

void AutoplayComponent::Awake() {
    // The title's rest counts from when the play scene comes up, not from the process start.
    stateSince_ = App::Current().clock().unscaledTime;
    // A positive configured score replaces the field; zero or less leaves the field as set.
    if (const int until = App::Current().config().autoplayUntil; until > 0) stopAtScore = until;
    // The provider holds a Ref instead of a bare pointer, so a dump asked for after this component
    // is gone yields null.
    Ref<AutoplayComponent> self(this);
    App::Current().SetDumpProvider("autoplay", [self]() -> std::string {
        if (!self) return "null";
        return nlohmann::json{{"runs", self->runs},
                              {"steps", self->steps},
                              {"jumps", self->jumps},
                              {"lastScore", self->lastScore},
                              {"bestScore", self->bestScore},
                              {"coinsPickedUp", self->coinsPickedUp},
                              {"gemsPickedUp", self->gemsPickedUp},
                              {"titleObjects", self->titleObjects},
                              {"titlePooled", self->titlePooled}}
            .dump();
    });
}

void AutoplayComponent::OnDestroy() { App::Current().RemoveDumpProvider("autoplay"); }

void AutoplayComponent::Update() {
    // Released before anything else, even when no PlayManager is found, so a tap never outlasts
    // the next update.
    if (Button* held = held_.Get()) held->PointerUp();
    held_ = nullptr;
    PlayManager* controller = pm.get();
    if (!controller) return;
    if (controller->playSceneState != state_) {
        state_ = controller->playSceneState;
        stateSince_ = App::Current().clock().unscaledTime;
        // A negative value means that no click has been accepted yet in this state.
        pressedAt_ = -1.0;
    }
    OnState(*controller);
}

void AutoplayComponent::OnState(PlayManager& controller) {
    // Unscaled time keeps the rest running even when the game's time scale is zero.
    const double resting = App::Current().clock().unscaledTime - stateSince_;
    switch (controller.playSceneState) {
        case PlaySceneState::main:
            // Re-arms the count, so the next game over is added to the totals once.
            counted_ = false;
            if (resting < restAtTitle || !controller.mainPanel) break;
            // A refused click leaves pressedAt_ negative, so the counts are taken afresh until one
            // is accepted.
            if (pressedAt_ < 0.0) {
                // A fresh run waits on the title: what the scene holds now should not grow.
                titleObjects = SceneObjectsOutsidePool();
                titlePooled = static_cast<long long>(Pool().CountAllPooled());
            }
            PressOnce(controller.mainPanel->button_play, resting);
            break;
        case PlaySceneState::ready:
        case PlaySceneState::play: Play(controller); break;
        case PlaySceneState::gameover:
            // The run's coins are banked by the game-over presentation, before the rest ends.
            if (!counted_ && controller.champion && controller.champion->isDead) {
                // The game-over state lasts many frames; the flag keeps one run from being added
                // on each of them.
                counted_ = true;
                ++runs;
                lastScore = controller.score;
                bestScore = std::max(bestScore, controller.score);
                coinsPickedUp += controller.addCoin;
                gemsPickedUp += controller.addGem;
            }
            if (resting >= restAtGameOver && controller.gameOverPanel)
                PressOnce(controller.gameOverPanel->button_restart, resting);
            break;
        default: break;  // the player's own panels and the pause are theirs to close
    }
}

// A menu button is clicked once in a state: a second click would start its fade again. It
// is tried again only if the state has not moved on for a while.
void AutoplayComponent::PressOnce(Ref<Button>& button, double resting) {
    // A click accepted at 2 s into the state blocks another until 7 s.
    if (pressedAt_ >= 0.0 && resting - pressedAt_ < kPressAgainAfter) return;
    // Only an accepted click is timed; a refused one is tried again on the next update.
    if (Button* b = button.Get(); b && b->Click()) pressedAt_ = resting;
}

// The HUD's action buttons act on the press; the finger lifts on the next frame.
void AutoplayComponent::Tap(Ref<Button>& button) {
    Button* b = button.Get();
    if (!b || !b->CanPress()) return;
    b->PointerDown();
    // Kept as a Ref, because the button may be gone by the time Update lifts it.
    held_ = b;
}

void AutoplayComponent::Play(PlayManager& controller) {
    ChampionComponent* champion = controller.champion.Get();
    // Planning waits for a champion at rest, and below for an empty queue, so each plan starts
    // from where the last action ended and no second action piles up behind it.
    if (!champion || champion->isDead || champion->isMoving || champion->isSliping || champion->isRotating) return;
    if (!controller.actionQueue.empty() || !controller.uiManager) return;
    // At the target score the tapping stops but the run is not ended; zero or less means no
    // target.
    if (stopAtScore > 0 && controller.score >= stopAtScore) return;
    const AutoplaySituation situation = ReadSituation(controller, *champion);
    const AutoplayPlan plan = PlanAutoplay(situation);
    // Any other choice taps nothing, and the situation is read and planned anew on the next
    // update.
    if (plan.now == AutoplayChoice::step) {
        ++steps;
        Tap(controller.uiManager->button_step);
    } else if (plan.now == AutoplayChoice::jump) {
        ++jumps;
        Tap(controller.uiManager->button_jump);
    }
}

// --- reading the path ------------------------------------------------------------------

CellForecast& AutoplayComponent::At(Node n) {
    const std::pair<int, int> key{n.x, n.y};
    // Finds the cell or creates it, preferably from a spare node, so frequent readings need few
    // allocations. References returned here stay valid while further cells are added.
    if (const auto it = cells_.find(key); it != cells_.end()) return it->second;
    if (spareCells_.nodes.empty()) return cells_[key];
    Cells::node_type node = std::move(spareCells_.nodes.back());
    spareCells_.nodes.pop_back();
    // A map key can be changed only while its node is outside the map, hence the extraction in
    // ClearCells and the insertion below.
    node.key() = key;
    return cells_.insert(std::move(node)).position->second;
}

void AutoplayComponent::ClearCells() {
    while (!cells_.empty()) {
        Cells::node_type node = cells_.extract(cells_.begin());
        // The strikes vector is moved out before the forecast is reset and put back empty, so its
        // capacity survives while all other fields return to their defaults.
        std::vector<StrikeWindow> strikes = std::move(node.mapped().strikes);
        strikes.clear();
        node.mapped() = CellForecast{};
        node.mapped().strikes = std::move(strikes);
        spareCells_.nodes.push_back(std::move(node));
    }
}

bool AutoplayComponent::Near(Node a, Node b) const {
    // Distance in steps along the grid, not in a straight line: (2,3) and (5,1) are 3 + 2 = 5
    // apart.
    return static_cast<float>(std::abs(a.x - b.x) + std::abs(a.y - b.y)) <= lookAround;
}

AutoplaySituation AutoplayComponent::ReadSituation(const PlayManager& controller, const ChampionComponent& champion) {
    const double now = App::Current().clock().time;
    // Must come before the Read calls, which append strikes; otherwise those of the last reading
    // would remain.
    ClearCells();
    AutoplaySituation s;
    s.now = now;
    s.walkDuration = champion.championMoveDuration();
    s.origin = champion.origin;
    s.heading = champion.direction;
    s.firstStep = !controller.isStarted;
    s.hp = champion.currentHp;
    s.progress = champion.progress;
    s.spendsNextAction = champion.isWatered || champion.isBitten;
    if (const NewPathManager* path = controller.newPathManager.Get()) {
        ReadBlocks(*path, champion.origin, now);
        ReadTraps(*path, champion.origin, now);
        // A negative fallTime is not passed on, leaving the situation's own default in place.
        if (const BlockComponent* under = path->GetBlockComponent(champion.origin); under && under->fallTime >= 0.0)
            s.fallTime = under->fallTime;
    }
    ReadArrows(champion.origin, now);
    // Returns null for a cell nothing was read about. The pointers lead into cells_, so the
    // planner must be done before the next ClearCells.
    s.cell = [this](Node n) -> const CellForecast* {
        const auto it = cells_.find({n.x, n.y});
        return it == cells_.end() ? nullptr : &it->second;
    };
    return s;
}

const std::vector<Animator::UpcomingEvent>& AutoplayComponent::Upcoming(const Animator* animator) {
    // One buffer serves every call, so a caller must finish with the list before asking for
    // another. A null animator gives an empty list.
    upcoming_.clear();
    if (animator) animator->UpcomingEvents(horizon, upcoming_);
    return upcoming_;
}

void AutoplayComponent::ReadBlocks(const NewPathManager& path, Node around, double now) {
    for (const Ref<BlockComponent>& ref : path.blockComponents) {
        const BlockComponent* block = ref.Get();
        if (!block || !Near(block->blockData.origin, around)) continue;
        CellForecast& c = At(block->blockData.origin);
        // A block counts as ground only if it has not collapsed and its terrain is not empty.
        c.standing = !block->isCollapsed && block->terrainGid != TerrainGid::empty;
        c.heading = block->blockData.direction;
        c.progress = block->blockData.progress;
        if (block->fallTime >= 0.0) c.fallTime = block->fallTime;
        c.hasItem = block->hasItem;
        switch (block->terrainGid) {
            case TerrainGid::water: c.spendsNextAction = true; break;
            case TerrainGid::ice:
                // Ice carries the champion along the block's own direction; the push pad below
                // uses the same field with the slide flag off.
                c.carriesOn = block->blockData.direction;
                c.carryIsSlide = true;
                break;
            case TerrainGid::magma:
                if (const MagmaComponent* magma = block->gameObject().GetComponentInChildren<MagmaComponent>(true)) {
                    const Animator* animator = magma->gameObject().GetComponent<Animator>();
                    const auto& events = Upcoming(animator);
                    // Magma strikes from the event that sets the hot flag to the one that clears
                    // it, starting now if it is already hot.
                    AddPhases(c.strikes, events, now, magma->isHot, "SetHotFlag(1)", "SetHotFlag(0)", horizon,
                              magma->attack);
                }
                break;
            default: break;
        }
    }
}

void AutoplayComponent::ReadTraps(const NewPathManager& path, Node around, double now) {
    for (const Ref<TrapComponent>& ref : path.trapComponents) {
        const TrapComponent* trap = ref.Get();
        // The distance is measured to the trap itself; its strikes may land farther away, and At
        // creates those cells as needed.
        if (!trap || !Near(trap->origin, around)) continue;
        const Animator* animator = trap->animator.Get();
        const auto& events = Upcoming(animator);
        switch (trap->trapType) {
            case TrapType::jawmachine:
                // Jaws that have already been invoked add no bite to the forecast.
                if (!trap->isInvoked) {
                    At(trap->origin).bitesOnLanding = true;
                    At(trap->origin).biteDamage = trap->attack;
                }
                break;
            case TrapType::pushpad:
                At(trap->origin).carriesOn = trap->direction;
                At(trap->origin).carryIsSlide = false;
                break;
            case TrapType::thornfloor:
                AddPhases(At(trap->origin).strikes, events, now, trap->isThornUp, "SetThornUp(1)", "SetThornUp(0)",
                          horizon, trap->attack);
                break;
            case TrapType::crossbow: {
                // Each coming shot flies from the bow's muzzle along its facing.
                const Transform& muzzle = trap->fireTransform ? trap->fireTransform->transform : trap->transform();
                const float speed = trap->arrowSpeed;
                for (const Animator::UpcomingEvent& e : events)
                    if (StartsWith(e.operation, "CrossbowAttack")) {
                        // The muzzle is read as it stands now, also for shots that come later.
                        const glm::vec3 from = muzzle.position();
                        const glm::vec3 toward = muzzle.rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
                        // Walks along the flight in small steps: at speed 5, 0.04 s is 0.2 of a
                        // cell, so several samples fall in each cell crossed.
                        for (double t = 0.0; t <= kArrowFlight; t += kArrowSample) {
                            const glm::vec3 p = from + toward * (speed * static_cast<float>(t));
                            // Floor and not a plain cast, which would round toward zero and put
                            // -0.3 in cell 0 instead of -1.
                            const Node cell(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.z)));
                            const double at = now + e.in + t;
                            // Turns the reach from distance into time: 0.45 at speed 5 is 0.09 s
                            // either side. The lower bound of 0.1 prevents a division by zero.
                            const double reach = kArrowReach / std::max(0.1f, speed);
                            At(cell).strikes.push_back({at - reach, at + reach, trap->attack});
                        }
                    }
                break;
            }
            // These strikes are single moments, so their windows open and close at the same time.
            default:
                // Machines: each strike hits the cells it names at its moment.
                for (const Animator::UpcomingEvent& e : events)
                    for (const Node cell : trap->StruckCells(e.operation))
                        At(cell).strikes.push_back({now + e.in, now + e.in, trap->attack});
                break;
        }
    }
}

void AutoplayComponent::ReadArrows(Node around, double now) {
    // Arrows already in the air, unlike the crossbow's coming shots, so their flight is counted
    // from now.
    for (const ProjectileComponent* arrow : App::Current().FindObjectsOfType<ProjectileComponent>()) {
        const glm::vec3 from = arrow->transform().position();
        const glm::vec3 toward = arrow->transform().forward();
        const Node start(static_cast<int>(std::floor(from.x)), static_cast<int>(std::floor(from.z)));
        // Judged by where the arrow is now; one farther off is left out until it comes near.
        if (!Near(start, around)) continue;
        const double reach = kArrowReach / std::max(0.1f, arrow->speed);
        // For speed 5, the sample at 0.2 s lies one unit ahead and marks its cell from 0.11 to
        // 0.29 s from now.
        for (double t = 0.0; t <= kArrowFlight; t += kArrowSample) {
            const glm::vec3 p = from + toward * (arrow->speed * static_cast<float>(t));
            At(Node(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.z))))
                .strikes.push_back({now + t - reach, now + t + reach, arrow->attack});
        }
    }
}

// The coin, gem and title counts are not visited; they appear only in the dump.
void AutoplayComponent::VisitFields(FieldVisitor& v) {
    v.Field("restAtTitle", restAtTitle);
    v.Field("restAtGameOver", restAtGameOver);
    v.Field("lookAround", lookAround);
    v.Field("horizon", horizon);
    v.Field("stopAtScore", stopAtScore);
    v.Field("runs", runs);
    v.Field("steps", steps);
    v.Field("jumps", jumps);
    v.Field("lastScore", lastScore);
    v.Field("bestScore", bestScore);
}

}  // namespace tw
