/*
 * Runs the daily attempt from its seeded path to its stored result and replays the day's earlier
 * best as a ghost. BeginDaily sets the date, which is what marks a run as daily, then resets the
 * record, lays the path, loads the best attempt and spawns its ghost. Update advances one clock
 * that both stamps the new moves and drives the ghost. The ghost's pose is worked out afresh from
 * the recorded moves each frame, and PlaceGhost adds what depends on the live scene: fading,
 * stepping aside, turning and animation.
 */
#include "core/DailyRun.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

#include "core/ChampionComponent.h"
#include "core/PlayManager.h"
#include "data/DBManager.h"
#include "path/NewPathManager.h"
#include "path/PrefabManager.h"
#include "platform/animation/Animator.h"
#include "platform/app/App.h"
#include "platform/log/DevLog.h"
#include "platform/physics/TriggerVolume.h"
#include "platform/scene/Math.h"
#include "platform/time/Time.h"

namespace tw {

namespace {

// A stored cell without exactly two numbers reads as a default Node instead of being indexed out
// of range.
Node CellOf(const std::vector<int>& cell) { return cell.size() == 2 ? Node(cell[0], cell[1]) : Node(); }
std::vector<int> CellText(Node n) { return {n.x, n.y}; }

// "continue" and "end" are markers in the same list as the moves, so they must not set off a step
// or jump animation.
bool IsMove(const GhostMove& m) { return m.kind != "continue" && m.kind != "end"; }

// The heading of a move from one cell to the next; none when it stays.
Direction HeadingOf(Node from, Node to) {
    // The x difference is tested first, so a move that changes both axes counts as right or left.
    const Node d = to - from;
    if (d.x > 0) return Direction::right;
    if (d.x < 0) return Direction::left;
    if (d.y > 0) return Direction::up;
    if (d.y < 0) return Direction::down;
    return Direction::none;
}

constexpr float kSinkSpeed = 3.0f;  // how fast an ended ghost sinks, units per second squared
constexpr float kSideStep = 0.4f;   // how far the ghost stands aside of a player on its spot
constexpr float kNear = 0.8f;       // from this close on, it starts to step aside

}  // namespace

// Replays the list from its beginning on each call and keeps no state, so the clock may jump or go
// back. The loop stops at the first entry later than the clock, which relies on entries being in
// time order, as the Record methods append them.
GhostPose GhostPoseAt(const std::vector<GhostMove>& moves, float clock) {
    GhostPose pose;
    for (std::size_t i = 0; clock >= 0.0f && i < moves.size() && moves[i].t <= clock; ++i) {
        const GhostMove& m = moves[i];
        pose.score = m.score;
        // Only the ended state and the score change here. Position, heading, cell and moveIndex
        // stay those of the last move, so the ghost sinks where it fell.
        if (m.kind == "end") {
            pose.ended = true;
            pose.endedFor = clock - m.t;
            continue;
        }
        // An entry after an "end" means the attempt went on, so the ended state is taken back.
        pose.ended = false;
        pose.moveIndex = static_cast<int>(i);
        const Node from = CellOf(m.from);
        const Node to = CellOf(m.to);
        pose.cell = to;
        if (m.kind == "continue") {
            pose.position = to.WorldCenter();
            pose.heading = Direction::right;
            continue;
        }
        // The share of the move already done: a move at 2.0 lasting 0.2 seconds, seen at 2.05,
        // gives 0.25. Past its end the share stays at 1 and the ghost waits on the target cell for
        // the next entry. A move of no duration lands at once, which also avoids dividing by zero.
        const float f = m.d > 0.0f ? std::clamp((clock - m.t) / m.d, 0.0f, 1.0f) : 1.0f;
        pose.position = Lerp(from.WorldCenter(), to.WorldCenter(), f);
        // A knock-back throws the champion back without turning it.
        if (const Direction h = HeadingOf(from, to); h != Direction::none && m.kind != "knockback") pose.heading = h;
    }
    return pose;
}

glm::vec3 GhostBeside(const glm::vec3& ghost, Direction heading, const glm::vec3& player) {
    const float apart = glm::length(glm::vec2(ghost.x - player.x, ghost.z - player.z));
    // The step aside grows as the two draw together: 0 at a distance of 0.8 or more, 0.2 at 0.4,
    // and the full 0.4 on the same spot. Height is left out of the distance, so a falling player
    // still counts as near.
    const float aside = kSideStep * std::clamp(1.0f - apart / kNear, 0.0f, 1.0f);
    // With no heading there would be no side to step to, so it is treated as right. An offset of
    // (1, 0) then turns into a sideways step along positive z.
    const Node ahead = DirectionOffset(heading == Direction::none ? Direction::right : heading);
    // A quarter turn from the heading, on the ground.
    return ghost + aside * glm::vec3(static_cast<float>(-ahead.y), 0.0f, static_cast<float>(ahead.x));
}

// --- the run ------------------------------------------------------------------------------

PlayManager* DailyRun::Controller() {
    if (!controller_) controller_ = PlayManager::Find();
    return controller_.Get();
}

void DailyRun::BeginDaily() {
    PlayManager* controller = Controller();
    if (!controller) return;
    // From here on IsDaily is true and the Record methods take entries. With no controller the
    // method has already returned and nothing has changed.
    date = LocalDateText(DBManager::Now().time_since_epoch().count());
    clock = 0.0f;
    moves.clear();
    keptThisRun_ = false;
    controller->isDaily = true;
    if (NewPathManager* path = controller->newPathManager.Get()) {
        // The seeded stream must be in place before InitPath, or the opening of the path would be
        // drawn from another stream and differ between players.
        path->UseOwnStream(DailySeed(date));
        path->InitPath();
    }
    DBManager* db = DBManager::Instance();
    // Read before the ghost is spawned, since SpawnGhost takes both the champion and the moves
    // from it. No database or no earlier attempt leaves it empty, and the run goes on without a
    // ghost.
    best = db ? db->GetDailyAttempt(date) : std::nullopt;
    Log("DailyRun.BeginDaily() " + date + (best ? " best " + std::to_string(best->score) : std::string(" first")));
    SpawnGhost();
}

void DailyRun::EndDaily() {
    // Without a controller the rest is still cleared, so this object does not stay in a daily run.
    if (PlayManager* controller = Controller()) {
        controller->isDaily = false;
        if (NewPathManager* path = controller->newPathManager.Get()) path->UseSharedStream();
    }
    date.clear();
    clock = 0.0f;
    moves.clear();
    best.reset();
    keptThisRun_ = false;
    DestroyGhost();
}

void DailyRun::RecordMove(Node from, Node to, MoveType moveType, float duration) {
    if (!IsDaily()) return;
    const PlayManager* controller = Controller();
    GhostMove m;
    // The replay takes this time as the start of the move and the duration as its length, so the
    // call belongs at the moment the move begins, not when it lands.
    m.t = clock;
    m.kind = std::string(ToString(moveType));
    m.from = CellText(from);
    m.to = CellText(to);
    m.d = duration;
    m.score = controller ? controller->score : 0;
    moves.push_back(std::move(m));
}

void DailyRun::RecordContinue() {
    if (!IsDaily()) return;
    GhostMove m;
    m.t = clock;
    // No cells are set on this entry. GhostPoseAt places the ghost directly on the entry's target
    // cell and turns it to the right, with no travel between.
    m.kind = "continue";
    const PlayManager* controller = Controller();
    m.score = controller ? controller->score : 0;
    moves.push_back(std::move(m));
}

void DailyRun::RecordEnd() {
    PlayManager* controller = Controller();
    if (!IsDaily() || !controller) return;
    GhostMove m;
    m.t = clock;
    m.kind = "end";
    m.score = controller->score;
    // Added before the list is copied into the attempt, so the stored replay includes its own
    // ending.
    moves.push_back(std::move(m));
    DailyAttemptModel attempt;
    attempt.date = date;
    attempt.score = controller->score;
    // The champion in the scene decides; the controller's own id stands in when there is none.
    attempt.championId = controller->champion ? controller->champion->championId : controller->championId;
    // Copied rather than moved, because a continued run goes on adding to the same list and may
    // end again with a longer one.
    attempt.moves = moves;
    // The ghost of this run stays the one the run began with; the next attempt meets this one.
    if (DBManager* db = DBManager::Instance(); db && db->SetDailyAttemptIfBetter(attempt)) keptThisRun_ = true;
}

int DailyRun::DayBest() {
    const PlayManager* controller = Controller();
    // The stored best is a snapshot from the start of the run, so the current score is compared
    // with it: 40 before and 55 now gives 55.
    const int mine = controller ? controller->score : 0;
    return best ? std::max(best->score, mine) : mine;
}

bool DailyRun::IsNewDayBest() const { return keptThisRun_; }

float DailyRun::ReplayClock() {
    const PlayManager* controller = Controller();
    // Below zero GhostPoseAt applies no entry at all, not even a first move recorded at time 0, so
    // the ghost waits until the player starts.
    return controller && controller->isStarted ? clock : -1.0f;
}

// --- the ghost ----------------------------------------------------------------------------

void DailyRun::SpawnGhost() {
    DestroyGhost();
    if (!best || best->moves.empty()) return;
    PrefabManager* prefabs = PrefabManager::Instance();
    // If the attempt's champion has no prefab the run simply has no ghost.
    const GameObject* prefab = prefabs ? prefabs->GetChampionPrefab(best->championId) : nullptr;
    if (!prefab) return;
    GameObject* g = App::Current().Instantiate(*prefab);
    g->name = "DailyGhost";
    g->tag = "Ghost";  // nothing on the path looks for it
    // The search includes inactive children, so a volume that is switched on with its object later
    // stays disabled as well.
    for (TriggerVolume* volume : g->GetComponentsInChildren<TriggerVolume>(true)) volume->SetEnabled(false);
    if (ChampionComponent* champion = g->GetComponent<ChampionComponent>()) {
        // The body is taken from the component because PlaceGhost turns only that object and moves
        // the whole ghost separately.
        ghostBody_ = champion->body;
        champion->SetEnabled(false);  // no landing rules, sounds or score of its own
    }
    ghostAnimator_ = g->GetComponent<Animator>();
    ghostRenderers_.clear();
    for (MeshRenderer* r : g->GetComponentsInChildren<MeshRenderer>(true)) {
        r->color = Color{ghostTint.r, ghostTint.g, ghostTint.b, ghostAlpha};
        r->castShadows = false;
        ghostRenderers_.emplace_back(r);
    }
    ghost = g;
    // No move has been seen yet, so the first one counts as new and gets its animation.
    ghostMoveIndex_ = -1;
    ghostPresence_ = 1.0f;
    PlaceGhost(GhostPoseAt(best->moves, 0.0f));
}

// Called before each spawn and at the end of a daily run, whether or not a ghost exists.
void DailyRun::DestroyGhost() {
    if (ghost) App::Current().Destroy(ghost.Get());
    ghost = nullptr;
    ghostRenderers_.clear();
    ghostBody_ = nullptr;
    ghostAnimator_ = nullptr;
    ghostMoveIndex_ = -1;
}

void DailyRun::AnimateGhostMove(const GhostMove& move) {
    Animator* a = ghostAnimator_.Get();
    if (!a || move.d <= 0.0f) return;
    // Scales playback to the recorded duration: a move of 0.2 seconds plays at speed 5, which fits
    // a clip one second long. Durations of zero or less have returned before the division.
    a->speed = 1.0f / move.d;
    if (move.kind == "jump") {
        a->SetTrigger("jump");
    } else if (move.kind == "walk" || move.kind == "knockback") {
        // The legs alternate by the ghost's own count, as the recording does not say which foot
        // led.
        ghostLeftLeg_ = !ghostLeftLeg_;
        a->SetBool("isLeftLeg", ghostLeftLeg_);
        a->SetTrigger("step");
    }
}

void DailyRun::PlaceGhost(const GhostPose& pose) {
    GameObject* g = ghost.Get();
    if (!g) return;
    // The pose is rebuilt each frame, so the index is what tells a new move from one still under
    // way. If several moves pass within one frame, only the latest is animated. Callers make sure
    // that best is set before a pose with a move gets here.
    if (pose.moveIndex != ghostMoveIndex_) {
        ghostMoveIndex_ = pose.moveIndex;
        if (pose.moveIndex >= 0 && IsMove(best->moves[static_cast<std::size_t>(pose.moveIndex)]))
            AnimateGhostMove(best->moves[static_cast<std::size_t>(pose.moveIndex)]);
    }
    // Ahead of what the path has laid, or over blocks that crumbled, the ghost would walk on
    // air: it fades out there and back in once a block lies under it again.
    const float fade = ghostOffPathFadeTime > 0.0f ? Time::deltaTime() / ghostOffPathFadeTime : 1.0f;
    // Presence moves by a fixed share per second: with a fade time of 0.25, a frame of 0.05
    // seconds changes it by 0.2, so a full fade takes five frames. A fade time of zero switches it
    // at once.
    ghostPresence_ = std::clamp(ghostPresence_ + (GhostOverPath(pose) ? fade : -fade), 0.0f, 1.0f);
    float alpha = ghostAlpha * ghostPresence_;
    glm::vec3 position = pose.position;
    if (const PlayManager* controller = Controller(); controller && controller->champion)
        position = GhostBeside(position, pose.heading, controller->champion->transform().position());
    // The drop accelerates while the ghost fades. After 0.4 seconds it has sunk 0.24 units and,
    // with a fade time of 0.8, half of its opacity is left.
    if (pose.ended) {
        const float s = pose.endedFor;
        position.y -= 0.5f * kSinkSpeed * s * s;
        alpha *= std::clamp(1.0f - s / ghostFadeTime, 0.0f, 1.0f);
    }
    const bool visible = alpha > 0.0f;
    // A hidden ghost is only switched off, not destroyed. This component keeps updating its
    // presence, so it can come back over a block or after a continue.
    if (g->activeSelf() != visible) g->SetActive(visible);
    if (!visible) return;
    g->transform.SetPosition(position);
    if (GameObject* body = ghostBody_.Get()) {
        const glm::quat target = DirectionRotation(pose.heading);
        // Covers part of the remaining turn each frame, 0.3 of it in a frame of 0.02 seconds. The
        // upper limit keeps a long frame from swinging past the target.
        const float turn = std::clamp(Time::deltaTime() * 15.0f, 0.0f, 1.0f);
        body->transform.SetRotation(Nlerp(body->transform.rotation(), target, turn));
    }
    for (const Ref<MeshRenderer>& r : ghostRenderers_)
        if (MeshRenderer* renderer = r.Get()) renderer->color.a = alpha;
}

bool DailyRun::GhostOverPath(const GhostPose& pose) {
    // An ended ghost sinks where it fell, path or not.
    if (pose.ended || pose.moveIndex < 0) return true;
    PlayManager* controller = Controller();
    NewPathManager* path = controller ? controller->newPathManager.Get() : nullptr;
    // The cell tested is the target of the latest move, even while the ghost is still on its way
    // there. Without a path manager there is nothing to test and the ghost stays visible.
    return !path || path->GetBlockComponent(pose.cell) != nullptr;
}

// --- engine hooks ---------------------------------------------------------------------------

void DailyRun::Awake() {
    // The provider holds a Ref rather than a bare pointer, so a dump requested after this
    // component is gone answers "null".
    Ref<DailyRun> self(this);
    App::Current().SetDumpProvider("daily", [self] { return self ? self->DumpJson() : std::string("null"); });
}

void DailyRun::Update() {
    PlayManager* controller = Controller();
    if (!IsDaily() || !controller) return;
    // Advanced before the ghost is placed, so it is shown at this frame's time. Until the run
    // starts the clock stands still.
    if (controller->isStarted) clock += Time::deltaTime();
    if (best && ghost) PlaceGhost(GhostPoseAt(best->moves, ReplayClock()));
}

void DailyRun::OnDestroy() {
    // At shutdown the app may already be gone, so it is asked for in the form that can come back
    // empty.
    if (App* app = App::TryCurrent()) app->RemoveDumpProvider("daily");
}

void DailyRun::VisitFields(FieldVisitor& v) {
    v.Field("ghostAlpha", ghostAlpha);
    v.Field("ghostTint", ghostTint);
    v.Field("ghostFadeTime", ghostFadeTime);
    v.Field("ghostOffPathFadeTime", ghostOffPathFadeTime);
    v.Field("date", date);
    v.Field("clock", clock);
    v.Field("ghost", ghost);
}

std::string DailyRun::DumpJson() {
    using nlohmann::json;
    if (!IsDaily()) return "null";
    json bestJson = nullptr;
    if (best)
        bestJson = {{"score", best->score}, {"championId", best->championId}, {"moves", best->moves.size()}};
    json ghostJson = nullptr;
    if (best && ghost) {
        // Recomputed from the same clock that Update uses. The position comes from the object
        // itself, so it includes the step aside and the sinking that the pose lacks.
        const GhostPose pose = GhostPoseAt(best->moves, ReplayClock());
        const glm::vec3 p = ghost->transform.position();
        ghostJson = {{"cell", {pose.cell.x, pose.cell.y}},
                     {"position", {p.x, p.y, p.z}},
                     {"direction", ToString(pose.heading)},
                     {"score", pose.score},
                     {"ended", pose.ended},
                     {"overPath", GhostOverPath(pose)},
                     {"visible", ghost->activeSelf()}};
    }
    return json{{"date", date},
                {"clock", clock},
                {"moves", moves.size()},
                {"best", bestJson},
                {"dayBest", DayBest()},
                {"ghost", ghostJson}}
        .dump();
}

}  // namespace tw
