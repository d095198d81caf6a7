#pragma once
// A hazard's tell that does not rest on colour: a chunky "!" over the trap (and a hatched
// mark on a dangerous floor) shown while the hazard is about to strike or is live. The
// hazard's own animation says when, by keying `warning` beside its red glow; the player's
// setting says whether. The mark bobs gently, and holds still for reduced motion.
#include <cstdint>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace tw {

class HazardTell final : public ComponentT<HazardTell> {
public:
    bool warning = false;     // keyed by the hazard's animation
    Ref<GameObject> glyph;    // the "!" over the hazard
    Ref<GameObject> hatch;    // a striped mark on the floor that hurts; none for machines
    float bob = 0.06f;        // world units the glyph rises and falls
    float bobRate = 3.0f;     // bobs per second

    // Whether the marks show now: a warning, and the player wants tells.
    bool Shown() const;

    void OnEnable() override;
    void Update() override;
    void VisitFields(FieldVisitor& v) override;

private:
    // The player's settings, read again only once the preferences changed.
    struct Settings {
        std::uint64_t seen = ~std::uint64_t{0};
        bool tells = true;
        bool still = false;
    };
    const Settings& ReadSettings() const;
    void Show(bool shown);
    void FaceCamera(GameObject& sign);
    float glyphHome_ = 0.0f;
    bool homeKnown_ = false;
    mutable Settings settings_;
};

}  // namespace tw
