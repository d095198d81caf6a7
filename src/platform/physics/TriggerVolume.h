#pragma once
// Trigger volumes: a box or a sphere on a scene object that reports when it starts to
// touch another volume. Nothing is pushed or blocked; the game only wants to know that an
// arrow met the champion or a trap. Which is which is the object's tag ("Champion",
// "Trap", "Obstacle", ...), read by whoever receives the contact.
//
//     auto* v = arrow->AddComponent<TriggerVolume>();
//     v->shape = TriggerShape::box;
//     v->size = {0.1f, 0.1f, 0.5f};
//
// After every fixed step the running app tests all active volumes against each other.
// When two volumes start to overlap, every enabled component of the first volume's object
// gets OnTriggerEnter(second object), then every enabled component of the second object
// gets OnTriggerEnter(first object). A pair is reported once per contact: again only after
// the volumes have parted (or one was deactivated) and met anew. Pairs are reported in the
// order their volumes first became active, so a run repeats exactly.
#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"

namespace tw {

enum class TriggerShape : std::int32_t { box = 0, sphere = 1 };
const std::vector<std::string_view>& TriggerShapeNames();

class TriggerWorld;

// The world-space extent of a volume: an axis-aligned box, and for spheres also the ball.
struct TriggerBounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    bool sphere = false;
    glm::vec3 center{0.0f};  // spheres: the ball's centre and radius
    float radius = 0.0f;
};

// Whether two volumes' extents overlap; volumes that only touch do not.
bool Overlaps(const TriggerBounds& a, const TriggerBounds& b);

class TriggerVolume : public ComponentT<TriggerVolume> {
public:
    TriggerVolume() = default;
    // A copy is a new volume: it joins the world when it becomes active itself.
    TriggerVolume(const TriggerVolume& other);

    TriggerShape shape = TriggerShape::box;
    glm::vec3 center{0.0f};  // local offset of the volume's centre from the object
    glm::vec3 size{1.0f};    // box: edge lengths, local to the object
    float radius = 0.5f;     // sphere: local radius

    // The volume in world space now. A turned box is given by the axis-aligned box around
    // it, which is exact for the quarter turns the path uses; a scaled sphere takes the
    // largest scale.
    TriggerBounds WorldBounds() const;

    void OnEnable() override;
    void VisitFields(FieldVisitor& v) override;

private:
    friend class TriggerWorld;
    std::weak_ptr<TriggerWorld> world_;  // the world this volume has joined
    std::uint64_t serial_ = 0;           // its place in that world's order
};

// The contacts of the running app. It is made, and hooked to the app's fixed steps, when
// the first volume becomes active; a new app gets a new one.
class TriggerWorld : public std::enable_shared_from_this<TriggerWorld> {
public:
    // The running app's world, made on first use.
    static std::shared_ptr<TriggerWorld> ForCurrentApp();

    // Tests every pair of active volumes and reports the contacts that began (the app
    // calls this after each fixed step).
    void Step();

    // Whether the two volumes were overlapping at the last test.
    bool InContact(const TriggerVolume& a, const TriggerVolume& b) const;
    // Volumes that have joined and are not destroyed.
    std::size_t VolumeCount() const;

private:
    friend class TriggerVolume;
    struct Entry {
        Ref<TriggerVolume> volume;
        std::uint64_t serial = 0;
    };
    struct Candidate {
        TriggerVolume* volume;
        std::uint64_t serial;
        TriggerBounds bounds;
    };
    using Pair = std::pair<std::uint64_t, std::uint64_t>;  // serials, lower first

    void Join(TriggerVolume& volume);
    void ActiveVolumes(std::vector<Candidate>& out);
    static void OverlappingPairs(std::vector<Candidate>& active, std::vector<Pair>& out);
    static void Report(TriggerVolume& receiver, TriggerVolume& other);

    const void* app_ = nullptr;
    std::vector<Entry> entries_;  // in joining order
    std::vector<Pair> contacts_;  // sorted
    std::uint64_t nextSerial_ = 1;
    // Step's working lists, kept so that a fixed step allocates nothing.
    std::vector<Candidate> active_;
    std::vector<Ref<TriggerVolume>> bySerial_;  // active volumes, in serial order (as joined)
    std::vector<std::uint64_t> serials_;
    std::vector<Pair> now_, began_;
};

}  // namespace tw
