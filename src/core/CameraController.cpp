/*
 * Keeps the camera rig on the champion and runs its zoom, swing and background colour changes.
 * Fixed steps move the rig and ease a separate lead vector. Each frame then shifts the pivot child
 * to a point blended between the last two steps, so the view moves smoothly between them. Size,
 * pivot angle and colour each run as a sequence with its own handle, so the three can overlap
 * while a new one replaces its own kind.
 */
#include "core/CameraController.h"

#include "core/ChampionComponent.h"
#include "data/GameManager.h"
#include "platform/graphics/Camera.h"
#include "platform/scene/Math.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"
#include "ui/MainPanel.h"

namespace tw {

void CameraController::SetPosition(Node node) {
    transform().SetPosition(node.WorldCenter());
    // The previous position is overwritten too, or the next frames would blend from the old place
    // and show the jump as a glide.
    previousPosition_ = node.WorldCenter();
    lead_ = previousLead_ = glm::vec3(0.0f);
    PlacePivot();
}

void CameraController::SetTarget(ChampionComponent* target) { champion = target; }

// A pivot animation still running sets the rotation again on its next frame, so this value lasts
// only when none is under way.
void CameraController::SetRotation(const glm::quat& cameraAngle) {
    if (Transform* p = PivotTransform()) p->SetRotation(cameraAngle);
}

Transform* CameraController::PivotTransform() const { return pivot ? &pivot->transform : nullptr; }

float CameraController::CameraSize() const { return mainCamera ? mainCamera->orthographicSize : 0.0f; }

void CameraController::SetCameraSize(float size) {
    if (mainCamera) mainCamera->orthographicSize = size;
}

void CameraController::FixedUpdate() {
    // Recorded before the early returns: with no champion or a dead one, the previous and current
    // positions become equal and the rig rests instead of replaying its last step.
    previousPosition_ = transform().position();
    previousLead_ = lead_;
    if (!champion) return;
    if (champion->isDead) {
        // The rig stays where the champion died; only the lead drifts on, toward deathLead.
        lead_ = Lerp(lead_, deathLead, lookAheadSmoothing * Time::fixedDeltaTime());
        return;
    }
    const glm::vec3 target = champion->transform().position();
    if (useSmooth)
        transform().SetPosition(Lerp(transform().position(), target, smoothing * Time::fixedDeltaTime()));
    else
        transform().SetPosition(target);
    // LeadTarget reads the champion unchecked, so this must stay below the null test.
    lead_ = Lerp(lead_, LeadTarget(), lookAheadSmoothing * Time::fixedDeltaTime());
}

// The view leads only while a run is under way; the title and the menus look at the champion.
glm::vec3 CameraController::LeadTarget() {
    const PlaySceneState state = pm_ ? pm_->playSceneState : PlaySceneState::main;
    if (state != PlaySceneState::ready && state != PlaySceneState::play && state != PlaySceneState::pause)
        return glm::vec3(0.0f);
    const Node ahead = DirectionOffset(champion->direction);
    // The grid's y runs along world z, so the lead stays level.
    return glm::vec3(static_cast<float>(ahead.x), 0.0f, static_cast<float>(ahead.y)) * lookAhead;
}

glm::vec3 CameraController::DrawnPosition() const {
    const float share = Time::fixedStepFraction();
    // With a share of 0.25 between x = 4 and x = 5, the view is drawn at 4.25.
    return Lerp(previousPosition_ + previousLead_, transform().position() + lead_, share);
}

void CameraController::Update() { PlacePivot(); }

void CameraController::PlacePivot() {
    Transform* p = PivotTransform();
    if (!p || p->parent() != &transform()) return;
    // Taken once, before the first shift. Reading it again later would add each frame's shift to
    // the last and the pivot would creep away.
    if (!pivotHome_) pivotHome_ = p->localPosition;
    const glm::vec3 shift = DrawnPosition() - transform().position();
    // The shift is in world space, so the home point goes out to world, is moved, and comes back
    // to local; this holds even if the rig is turned or scaled.
    p->localPosition = transform().InverseTransformPoint(transform().TransformPoint(*pivotHome_) + shift);
}

// Every animation of the rig runs the same way: the fraction grows by frame time over the
// duration, the value is applied at the clamped fraction, and the animation ends on the
// frame after the fraction passed 1, so the end value is always reached.
Sequence CameraController::SizeAnimation(float startSize, float endSize, float duration) {
    float fraction = 0.0f;
    while (fraction <= 1.0f) {
        // A zero duration jumps to 2, so the first pass applies the end value and the loop ends a
        // frame later.
        fraction += duration > 0.0f ? Time::deltaTime() / duration : 2.0f;
        SetCameraSize(Lerp(startSize, endSize, fraction));
        co_await NextFrame();
    }
}

// The rotations are taken by value because the sequence outlives the call that starts it.
Sequence CameraController::PivotAnimation(glm::quat initialRotation, glm::quat targetRotation, float startPercent,
                                          float endPercent, float duration) {
    float fraction = 0.0f;
    while (fraction <= 1.0f) {
        fraction += duration > 0.0f ? Time::deltaTime() / duration : 2.0f;
        // Clamped before scaling: from 0.2 to 0.6, a fraction of 1.25 would otherwise give 0.7 and
        // swing past the end.
        const float t = startPercent + Clamp01(fraction) * (endPercent - startPercent);
        if (Transform* p = PivotTransform()) p->SetRotation(Nlerp(initialRotation, targetRotation, t));
        co_await NextFrame();
    }
}

Sequence CameraController::ColorAnimation(Color initialColor, Color targetColor, float duration) {
    float fraction = 0.0f;
    while (fraction <= 1.0f) {
        fraction += duration > 0.0f ? Time::deltaTime() / duration : 2.0f;
        const Color c = Lerp(initialColor, targetColor, fraction);
        if (mainCamera) mainCamera->backgroundColor = c;
        // The panel gets the same colour in the same frame, so the two backgrounds match
        // throughout the fade.
        if (pm_ && pm_->mainPanel) pm_->mainPanel->SetBackgroundColor(c);
        co_await NextFrame();
    }
}

// A player who asked for reduced motion gets cuts: the view takes its new size and angle at
// once instead of zooming and swinging there.
float CameraController::MotionDuration(float duration) { return GameManager::GetReducedMotion() ? 0.0f : duration; }

void CameraController::AnimateCameraSize(float startSize, float endSize, float duration) {
    StopSequence(sizeSequence_);
    sizeSequence_ = StartSequence(SizeAnimation(startSize, endSize, MotionDuration(duration)));
}

void CameraController::AnimatePivotAngle(glm::quat initialRotation, glm::quat targetRotation, float startPercent,
                                         float endPercent, float duration) {
    StopSequence(pivotSequence_);
    pivotSequence_ = StartSequence(
        PivotAnimation(initialRotation, targetRotation, startPercent, endPercent, MotionDuration(duration)));
}

void CameraController::AnimatePivotAngle(glm::quat targetRotation, float duration) {
    StopSequence(pivotSequence_);
    // Starts from the angle the pivot has now, so interrupting a swing causes no jump.
    const glm::quat start = PivotTransform() ? PivotTransform()->rotation() : kIdentity;
    pivotSequence_ = StartSequence(PivotAnimation(start, targetRotation, 0.0f, 1.0f, MotionDuration(duration)));
}

void CameraController::AnimateCameraBackgroundColor(Color initialColor, Color targetColor, float duration) {
    StopSequence(colorSequence_);
    // The duration skips MotionDuration: a fade moves nothing, so it still plays under reduced
    // motion.
    colorSequence_ = StartSequence(ColorAnimation(initialColor, targetColor, duration));
}

void CameraController::VisitFields(FieldVisitor& v) {
    v.Field("champion", champion);
    v.Field("mainCamera", mainCamera);
    v.Field("deathCamera", deathCamera);
    v.Field("pivot", pivot);
    v.Field("mainAngle", mainAngle);
    v.Field("championRightUpAngle", championRightUpAngle);
    v.Field("useSmooth", useSmooth);
    v.Field("smoothing", smoothing);
    v.Field("camerasize_phone", camerasize_phone);
    v.Field("camerasize_phone_ready", camerasize_phone_ready);
    v.Field("camerasize_tablet", camerasize_tablet);
    v.Field("camerasize_tablet_ready", camerasize_tablet_ready);
    v.Field("camerasize_tablet2", camerasize_tablet2);
    v.Field("camerasize_tablet2_ready", camerasize_tablet2_ready);
    v.Field("lookAhead", lookAhead);
    v.Field("lookAheadSmoothing", lookAheadSmoothing);
    v.Field("deathLead", deathLead);
}

}  // namespace tw
