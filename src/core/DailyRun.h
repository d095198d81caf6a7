#pragma once
// The daily run: a run whose whole path comes from the local date of the game's clock, the
// same for every player of that date, with no ticket spent and items on the path. It keeps
// the run's own clock (game time since the first step, so a pause stops it), records every
// move of the champion against it, keeps the day's best attempt in the player database and,
// in a later attempt that day, shows that attempt as a translucent ghost champion walking
// beside the player. The ghost only replays: it touches no block, trap or item, plays no
// sound and scores nothing. When its run ended it sinks and fades away; a continue the
// attempt took brings it back at the start.
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "core/Node.h"
#include "core/RunTypes.h"
#include "data/DailyAttempt.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/scene/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace tw {

class Animator;
class PlayManager;

// Where a recorded attempt stands at a moment of its clock.
struct GhostPose {
    glm::vec3 position{0.5f, 0.0f, 0.5f};
    Node cell;                             // where the latest move went
    Direction heading = Direction::right;  // the way it faces
    int score = 0;                         // the run's score as of that moment
    int moveIndex = -1;                    // the latest move begun, -1 before the first
    bool ended = false;                    // its run has ended (and not been continued)
    float endedFor = 0.0f;                 // seconds since it ended
};
// Before the run has started (clock below 0) it stands at the start.
GhostPose GhostPoseAt(const std::vector<GhostMove>& moves, float clock);
// Where the ghost is drawn: at its pose, stepped aside of its heading as the player comes
// near, so the two never stand in one spot (at the start both stand on the first cell).
glm::vec3 GhostBeside(const glm::vec3& ghost, Direction heading, const glm::vec3& player);

class DailyRun final : public ComponentT<DailyRun> {
public:
    float ghostAlpha = 0.45f;
    Color ghostTint{0.78f, 0.9f, 1.0f, 1.0f};  // a cool wash over the champion's colours
    float ghostFadeTime = 0.8f;                 // sinking and fading once its run ended
    float ghostOffPathFadeTime = 0.25f;         // fading out where no block lies under it

    std::string date;  // the run's date, "YYYY-MM-DD"; empty outside a daily run
    float clock = 0.0f;
    std::vector<GhostMove> moves;           // this attempt so far
    std::optional<DailyAttemptModel> best;  // the day's best as it stood when this run began
    Ref<GameObject> ghost;

    // The title's "Daily": the path of today from its start, the day's best and its ghost.
    void BeginDaily();
    // Back to an ordinary run (a reset of the run controller).
    void EndDaily();
    bool IsDaily() const { return !date.empty(); }

    // What the run's champion does, in the order it happens.
    void RecordMove(Node from, Node to, MoveType moveType, float duration);
    void RecordContinue();
    // The run ended (a death): kept as the day's best when it beats it.
    void RecordEnd();
    // The day's best score including this attempt; whether this attempt set it.
    int DayBest();
    bool IsNewDayBest() const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void VisitFields(FieldVisitor& v) override;

private:
    // The scene's run controller, found on first use.
    PlayManager* Controller();
    // The clock the ghost follows: below 0 until the run has started.
    float ReplayClock();
    void SpawnGhost();
    void DestroyGhost();
    void PlaceGhost(const GhostPose& pose);
    bool GhostOverPath(const GhostPose& pose);
    void AnimateGhostMove(const GhostMove& move);
    std::string DumpJson();

    Ref<PlayManager> controller_;
    std::vector<Ref<MeshRenderer>> ghostRenderers_;
    Ref<GameObject> ghostBody_;
    Ref<Animator> ghostAnimator_;
    int ghostMoveIndex_ = -1;
    float ghostPresence_ = 1.0f;  // 0..1: fades while the ghost is over a cell with no block
    bool ghostLeftLeg_ = false;
    bool keptThisRun_ = false;
};

}  // namespace tw
