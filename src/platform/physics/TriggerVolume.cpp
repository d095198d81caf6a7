/*
 * Finds which box and sphere volumes begin to overlap and tells both objects. A volume joins the
 * current app's TriggerWorld when it is enabled and gets a serial there that fixes its place in
 * the order. Each Step collects the active volumes with their world bounds, finds the overlapping
 * pairs and compares them with those of the step before, so only new ones are reported. Pairs are
 * kept sorted by serial, which the set difference and the binary searches depend on.
 */
#include "platform/physics/TriggerVolume.h"

#include <algorithm>
#include <cmath>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

#include "platform/app/App.h"
#include "platform/scene/GameObject.h"

namespace tw {

// The order matches the values of TriggerShape (box 0, sphere 1); a new shape needs its name at
// the index of its value.
const std::vector<std::string_view>& TriggerShapeNames() {
    static const std::vector<std::string_view> names{"box", "sphere"};
    return names;
}

// --- shapes -------------------------------------------------------------------------------

namespace {

// Clamping p to the box gives the box's nearest point, so a p inside yields 0. With x = 3 and a
// box ending at x = 1, that axis adds 4.
float DistanceSquaredToBox(const glm::vec3& p, const glm::vec3& min, const glm::vec3& max) {
    float d = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float c = std::clamp(p[i], min[i], max[i]);
        d += (p[i] - c) * (p[i] - c);
    }
    return d;
}

bool BoxesOverlap(const TriggerBounds& a, const TriggerBounds& b) {
    for (int i = 0; i < 3; ++i)
        if (!(a.min[i] < b.max[i] && b.min[i] < a.max[i])) return false;
    return true;
}

}  // namespace

bool Overlaps(const TriggerBounds& a, const TriggerBounds& b) {
    if (!BoxesOverlap(a, b)) return false;  // also rules out spheres far apart
    // Needed because the boxes around two balls can overlap while the balls do not: radius 1 at
    // (0,0,0) and (1.8,1.8,0) gives 6.48, not below 4.
    if (a.sphere && b.sphere) {
        const glm::vec3 d = a.center - b.center;
        const float r = a.radius + b.radius;
        return d.x * d.x + d.y * d.y + d.z * d.z < r * r;
    }
    if (a.sphere) return DistanceSquaredToBox(a.center, b.min, b.max) < a.radius * a.radius;
    if (b.sphere) return DistanceSquaredToBox(b.center, a.min, a.max) < b.radius * b.radius;
    return true;
}

// world_ and serial_ are left at their defaults on purpose. With a copied world_, OnEnable would
// take the copy for a member and never join it.
TriggerVolume::TriggerVolume(const TriggerVolume& other)
    : ComponentT<TriggerVolume>(other), shape(other.shape), center(other.center), size(other.size),
      radius(other.radius) {}

TriggerBounds TriggerVolume::WorldBounds() const {
    const glm::mat4 m = transform().LocalToWorld();
    const glm::mat3 linear(m);
    TriggerBounds b;
    b.center = glm::vec3(m * glm::vec4(center, 1.0f));
    if (shape == TriggerShape::sphere) {
        float scale = 0.0f;
        // The columns of the linear part are the object's axes in world space, so their lengths
        // are its scales.
        for (int i = 0; i < 3; ++i) scale = std::max(scale, glm::length(linear[i]));
        b.sphere = true;
        b.radius = std::abs(radius) * scale;
        b.min = b.center - glm::vec3(b.radius);
        b.max = b.center + glm::vec3(b.radius);
        return b;
    }
    // Half of each edge, carried through the object's rotation and scale: the box around it.
    const glm::vec3 half = glm::abs(size) * 0.5f;
    glm::vec3 extent(0.0f);
    // Absolute values keep the extent positive whichever way an axis points. A cube with half
    // edges of 1, turned 45 degrees about y, gets an x extent of 0.707 + 0.707 = 1.414.
    for (int column = 0; column < 3; ++column) extent += glm::abs(linear[column]) * half[column];
    b.min = b.center - extent;
    b.max = b.center + extent;
    return b;
}

void TriggerVolume::OnEnable() {
    std::shared_ptr<TriggerWorld> world = TriggerWorld::ForCurrentApp();
    // Enabling again in the same world does not join twice, so the volume keeps its serial and its
    // place in the reporting order.
    if (world_.lock() != world) world->Join(*this);
}

void TriggerVolume::VisitFields(FieldVisitor& v) {
    v.Enum("shape", shape, TriggerShapeNames());
    v.Field("center", center);
    v.Field("size", size);
    v.Field("radius", radius);
}

// --- the world ----------------------------------------------------------------------------

std::shared_ptr<TriggerWorld> TriggerWorld::ForCurrentApp() {
    // The app's fixed-step hook owns the world, so it ends with its app.
    static std::weak_ptr<TriggerWorld> current;
    App& app = App::Current();
    std::shared_ptr<TriggerWorld> world = current.lock();
    // The lock can succeed while an earlier app is still alive, so the owner is compared as well.
    if (world && world->app_ == &app) return world;
    world = std::make_shared<TriggerWorld>();
    world->app_ = &app;
    app.AddFixedStepHook([world] { world->Step(); });
    current = world;
    return world;
}

// Serials only grow and entries are appended, so entries_ stays in ascending serial order, which
// Step's lookup relies on.
void TriggerWorld::Join(TriggerVolume& volume) {
    Entry entry;
    entry.volume = &volume;
    entry.serial = nextSerial_++;
    entries_.push_back(entry);
    volume.serial_ = entry.serial;
    volume.world_ = weak_from_this();
}

std::size_t TriggerWorld::VolumeCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return static_cast<bool>(e.volume); }));
}

void TriggerWorld::ActiveVolumes(std::vector<Candidate>& active) {
    // Destroyed volumes are dropped only here, once per step, so VolumeCount has to filter them
    // itself. After this, Get() in the loop below yields a live volume.
    std::erase_if(entries_, [](const Entry& e) { return !e.volume; });
    active.clear();
    for (const Entry& e : entries_) {
        TriggerVolume* v = e.volume.Get();
        if (v->isActiveAndEnabled() && v->gameObject().IsLive()) active.push_back({v, e.serial, v->WorldBounds()});
    }
}

void TriggerWorld::OverlappingPairs(std::vector<Candidate>& active, std::vector<Pair>& pairs) {
    // Sweep along x: only volumes whose x ranges overlap are tested against each other.
    std::sort(active.begin(), active.end(), [](const Candidate& a, const Candidate& b) {
        return a.bounds.min.x != b.bounds.min.x ? a.bounds.min.x < b.bounds.min.x : a.serial < b.serial;
    });
    pairs.clear();
    for (std::size_t i = 0; i < active.size(); ++i) {
        const Candidate& a = active[i];
        // Sorting by min.x lets the scan stop at the first volume starting at or beyond a's end.
        // For x ranges 0-2, 1-3 and 2-4, the first is tested against the second only.
        for (std::size_t j = i + 1; j < active.size() && active[j].bounds.min.x < a.bounds.max.x; ++j) {
            const Candidate& b = active[j];
            if (&a.volume->gameObject() == &b.volume->gameObject()) continue;  // one object does not meet itself
            if (Overlaps(a.bounds, b.bounds)) pairs.emplace_back(std::min(a.serial, b.serial), std::max(a.serial, b.serial));
        }
    }
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
}

void TriggerWorld::Report(TriggerVolume& receiver, TriggerVolume& other) {
    // Handlers may add, remove or deactivate anything, so hold everything weakly.
    const Ref<GameObject> otherObject(&other.gameObject());
    const Ref<GameObject> self(&receiver.gameObject());
    std::vector<Ref<Component>> components;
    for (const auto& c : receiver.gameObject().components()) components.emplace_back(c.get());
    for (const Ref<Component>& c : components) {
        // Checked before every call, since the previous handler may have destroyed either object
        // or deactivated the receiver. Components added by a handler are not in the copied list
        // and miss this contact.
        if (!self || !otherObject || !self->activeInHierarchy()) return;
        if (c && c->enabled()) c->OnTriggerEnter(*otherObject);
    }
}

void TriggerWorld::Step() {
    ActiveVolumes(active_);
    bySerial_.clear();
    serials_.clear();
    // These lists must be filled before OverlappingPairs, which reorders active_ by x and would
    // break the binary search on serials_.
    for (const Candidate& c : active_) {
        bySerial_.emplace_back(c.volume);
        serials_.push_back(c.serial);
    }
    OverlappingPairs(active_, now_);
    began_.clear();
    // With pairs (1,2) and (1,3) now and (1,2) before, only (1,3) began.
    std::set_difference(now_.begin(), now_.end(), contacts_.begin(), contacts_.end(), std::back_inserter(began_));
    // Swapped before the reports, so a handler that calls InContact sees this step's contacts.
    contacts_.swap(now_);

    const auto find = [&](std::uint64_t serial) -> TriggerVolume* {
        const auto it = std::lower_bound(serials_.begin(), serials_.end(), serial);
        return it != serials_.end() && *it == serial ? bySerial_[static_cast<std::size_t>(it - serials_.begin())].Get()
                                                     : nullptr;
    };
    for (const Pair& p : began_) {
        const Ref<TriggerVolume> a(find(p.first));
        const Ref<TriggerVolume> b(find(p.second));
        const auto bothActive = [&] { return a && b && a->isActiveAndEnabled() && b->isActiveAndEnabled(); };
        if (bothActive()) Report(*a, *b);
        // Tested again because the first report may have destroyed or disabled a volume.
        if (bothActive()) Report(*b, *a);
        else std::erase(contacts_, p);  // cut short: it may begin again later
    }
}

bool TriggerWorld::InContact(const TriggerVolume& a, const TriggerVolume& b) const {
    // Serials are unique only within one world, so both volumes must belong to this one; a volume
    // that has not joined gives false.
    if (a.world_.lock().get() != this || b.world_.lock().get() != this) return false;
    const Pair p(std::min(a.serial_, b.serial_), std::max(a.serial_, b.serial_));
    return std::binary_search(contacts_.begin(), contacts_.end(), p);
}

}  // namespace tw
