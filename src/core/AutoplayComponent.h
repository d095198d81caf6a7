#pragma once
// The autoplay champion: a player that needs no hands. On the title it presses play, in a
// run it reads the path ahead (terrain, collapsing blocks, traps and when they strike, magma
// and when it burns, items, flying arrows), lets the planner choose, and presses the HUD's
// step and jump buttons exactly as a finger would; after a game over it rests on the
// game-over screen and restarts. Switched on with --autoplay.
#include <map>
#include <string_view>
#include <vector>

#include "core/AutoplayPlanner.h"
#include "core/PlayManager.h"
#include "platform/animation/Animator.h"
#include "platform/scene/Component.h"
#include "platform/ui/Button.h"

namespace tw {

class ChampionComponent;
class NewPathManager;

class AutoplayComponent final : public ComponentT<AutoplayComponent> {
public:
    PlayManagerLink pm;
    float restAtTitle = 1.0f;     // seconds on the title before pressing play
    float restAtGameOver = 3.0f;  // seconds the game-over screen shows before a restart
    float lookAround = 14.0f;     // cells around the champion whose hazards are read
    float horizon = 6.0f;         // seconds of strikes foreseen
    int stopAtScore = 0;          // above 0: a run with this score stands still until the ground gives

    // Totals since the autoplay started, for the state dump.
    int runs = 0;          // runs that reached a game over
    int steps = 0;
    int jumps = 0;
    int lastScore = 0;
    int bestScore = 0;
    long long coinsPickedUp = 0;  // coins and gems the finished runs banked
    long long gemsPickedUp = 0;
    // Live scene objects (other than idle pooled ones) and idle pooled instances when the
    // latest run stood on the title.
    long long titleObjects = 0;
    long long titlePooled = 0;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void VisitFields(FieldVisitor& v) override;

    // What the champion would meet around it now, as the planner reads it.
    AutoplaySituation ReadSituation(const PlayManager& pm, const ChampionComponent& champion);

private:
    void OnState(PlayManager& pm);
    void Play(PlayManager& pm);
    void PressOnce(Ref<Button>& button, double resting);
    void Tap(Ref<Button>& button);
    void ReadBlocks(const NewPathManager& path, Node around, double now);
    void ReadTraps(const NewPathManager& path, Node around, double now);
    void ReadArrows(Node around, double now);
    CellForecast& At(Node n);
    // Forgets the last look's cells; their nodes and strike lists wait for the next look's.
    void ClearCells();
    // The animator's coming events within the horizon, in a buffer kept from look to look.
    const std::vector<Animator::UpcomingEvent>& Upcoming(const Animator* animator);
    bool Near(Node a, Node b) const;

    using Cells = std::map<std::pair<int, int>, CellForecast>;
    Cells cells_;
    // The spare nodes are this component's own: a copy starts without any.
    struct SpareCells {
        std::vector<Cells::node_type> nodes;
        SpareCells() = default;
        SpareCells(const SpareCells&) {}
        SpareCells& operator=(const SpareCells&) { return *this; }
    } spareCells_;
    PlaySceneState state_ = PlaySceneState::main;
    double stateSince_ = 0.0;
    bool counted_ = false;  // this game over is in the totals
    double pressedAt_ = -1.0;  // when a menu button was clicked in this state
    Ref<Button> held_;      // released on the next frame, as a finger lifts
    std::vector<Animator::UpcomingEvent> upcoming_;
};

}  // namespace tw
