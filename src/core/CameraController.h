#pragma once
// The camera rig of the play scene: a root that follows the champion over the ground, a
// pivot child that sets the viewing angle and an orthographic main camera under it, plus a
// death camera rendered on demand for the death picture. Size, pivot and background-colour
// animations each keep one handle, so a new request of a kind takes over from the old one.
//
// The root follows in the fixed step; what is drawn is the pivot, which every frame sits
// between the rig's last two fixed-step places (so the picture moves on every frame, not
// only on frames that ran a fixed step) and, during a run, a few cells ahead of the
// champion along its heading (so the player sees the path coming, not the path behind).
// After a death the rig stays where it was; only the lead glides to `deathLead`.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <optional>

#include "core/Node.h"
#include "core/PlayManager.h"
#include "platform/scene/Color.h"
#include "platform/scene/Component.h"

namespace tw {

class Camera;
class ChampionComponent;
class Transform;

class CameraController final : public ComponentT<CameraController> {
public:
    Ref<ChampionComponent> champion;
    Ref<Camera> mainCamera;
    Ref<Camera> deathCamera;
    Ref<GameObject> pivot;
    glm::vec3 mainAngle{45.0f, 45.0f, 0.0f};
    glm::vec3 championRightUpAngle{45.0f, 60.0f, 0.0f};
    bool useSmooth = true;
    float smoothing = 5.0f;
    float camerasize_phone = 8.0f;
    float camerasize_phone_ready = 6.0f;
    float camerasize_tablet = 10.0f;
    float camerasize_tablet_ready = 8.0f;
    float camerasize_tablet2 = 11.0f;
    float camerasize_tablet2_ready = 9.0f;
    float lookAhead = 0.0f;            // cells along the heading the view leads the champion by
    float lookAheadSmoothing = 3.0f;   // rate per second at which the lead swings to a new heading
    // Where the view glides to once the champion has died, from the rig (which stays put): it
    // keeps the spot of the death in sight beside the game-over card.
    glm::vec3 deathLead{0.0f};

    void SetPosition(Node node);
    void SetTarget(ChampionComponent* target);
    void SetRotation(const glm::quat& cameraAngle);
    void AnimateCameraSize(float startSize, float endSize, float duration);
    void AnimatePivotAngle(glm::quat initialRotation, glm::quat targetRotation, float startPercent,
                           float endPercent, float duration);
    void AnimatePivotAngle(glm::quat targetRotation, float duration);
    void AnimateCameraBackgroundColor(Color initialColor, Color targetColor, float duration);
    // The main camera's size right now (0 without a camera).
    float CameraSize() const;
    void SetCameraSize(float size);

    // Where the view is centred this frame, in world space: the rig between its last two
    // fixed-step places, plus the lead ahead of the champion.
    glm::vec3 DrawnPosition() const;

    void FixedUpdate() override;
    void Update() override;
    void VisitFields(FieldVisitor& v) override;

private:
    static float MotionDuration(float duration);
    Sequence SizeAnimation(float startSize, float endSize, float duration);
    Sequence PivotAnimation(glm::quat initialRotation, glm::quat targetRotation, float startPercent,
                            float endPercent, float duration);
    Sequence ColorAnimation(Color initialColor, Color targetColor, float duration);
    Transform* PivotTransform() const;
    glm::vec3 LeadTarget();
    void PlacePivot();

    PlayManagerLink pm_;
    SequenceHandle sizeSequence_;
    SequenceHandle pivotSequence_;
    SequenceHandle colorSequence_;
    glm::vec3 previousPosition_{0.0f};  // the rig before the last fixed step
    glm::vec3 lead_{0.0f};              // the look-ahead after the last fixed step
    glm::vec3 previousLead_{0.0f};
    std::optional<glm::vec3> pivotHome_;  // the pivot's own place under the rig
};

}  // namespace tw
