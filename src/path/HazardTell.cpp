#include "path/HazardTell.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include "data/GameManager.h"
#include "platform/app/App.h"
#include "platform/prefs/PrefStore.h"
#include "platform/time/Time.h"

namespace tw {

bool HazardTell::Shown() const { return warning && ReadSettings().tells; }

const HazardTell::Settings& HazardTell::ReadSettings() const {
    if (settings_.seen != PrefStore::Changes()) {
        settings_ = {PrefStore::Changes(), GameManager::GetHazardTellsActive(), GameManager::GetReducedMotion()};
    }
    return settings_;
}

void HazardTell::OnEnable() { Show(false); }

void HazardTell::Update() {
    const bool shown = Shown();
    Show(shown);
    GameObject* g = glyph.Get();
    if (!shown || !g) return;
    if (!homeKnown_) {
        glyphHome_ = g->transform.localPosition.y;
        homeKnown_ = true;
    }
    const bool still = ReadSettings().still;
    const float phase = static_cast<float>(Time::time()) * bobRate * 2.0f * std::numbers::pi_v<float>;
    g->transform.localPosition.y = glyphHome_ + (still ? 0.0f : bob * std::sin(phase));
    FaceCamera(*g);
}

namespace {

// The turn about the vertical that faces a flat sign to the main camera: the same for every
// sign in a frame, so it is worked out (and the camera found) once a frame, not once a sign.
struct Facing {
    Ref<GameObject> camera;
    std::int64_t frame = -1;
    bool turns = false;  // false: the camera looks straight down, so the signs keep their turn
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

const Facing& SignFacing() {
    static Facing facing;
    const std::int64_t frame = Time::frameCount();
    // A camera that went (or another app's) is looked for again, on the frame too.
    if (facing.frame == frame && facing.camera) return facing;
    facing.frame = frame;
    if (!facing.camera) facing.camera = Ref<GameObject>(App::Current().FindWithTag("MainCamera"));
    facing.turns = false;
    if (const GameObject* camera = facing.camera.Get()) {
        const glm::vec3 f = camera->transform.forward();
        facing.turns = std::abs(f.x) + std::abs(f.z) >= 1e-4f;
        if (facing.turns) facing.rotation = glm::angleAxis(std::atan2(f.x, f.z), glm::vec3(0.0f, 1.0f, 0.0f));
    }
    return facing;
}

}  // namespace

// The sign is flat: whatever way the trap faces, it turns its face to the view.
void HazardTell::FaceCamera(GameObject& sign) {
    const Facing& facing = SignFacing();
    if (facing.turns) sign.transform.SetRotation(facing.rotation);
}

void HazardTell::Show(bool shown) {
    if (GameObject* g = glyph.Get(); g && g->activeSelf() != shown) g->SetActive(shown);
    if (GameObject* h = hatch.Get(); h && h->activeSelf() != shown) h->SetActive(shown);
}

void HazardTell::VisitFields(FieldVisitor& v) {
    v.Field("warning", warning);
    v.Field("glyph", glyph);
    v.Field("hatch", hatch);
    v.Field("bob", bob);
    v.Field("bobRate", bobRate);
}

}  // namespace tw
