/*
 * Runs a particle effect on the CPU. OnAnimate hands the scaled frame time to Simulate, which ages
 * and moves the living particles, drops the expired ones and, while playing, turns the steady rate
 * and the bursts into calls of Emit. Births draw from the effect's own generator, which must be
 * seeded first: Awake does so, and Play and Emit do it if that has not happened yet. ColorOf,
 * SizeOf and WorldPosition then combine a particle's stored values with its age and the object's
 * transform for drawing.
 */
#include "platform/graphics/ParticleSystem.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>

#include <glm/gtc/constants.hpp>

#include "platform/app/App.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Math.h"
#include "platform/time/Time.h"

namespace tw {

namespace {

std::uint64_t Mix(std::uint64_t z) {
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Effects are seeded in the order they come to life, so a seeded run repeats them exactly.
std::atomic<std::uint64_t> g_effectsBorn{0};

}  // namespace

void ParticleSystem::RestartSeedOrder() { g_effectsBorn = 0; }

void ParticleSystem::SeedGenerator() {
    seeded_ = true;
    // The effect's own seed wins and uses up no number of the birth order. The unsigned 32-bit
    // step stops sign extension: -1 becomes 4294967295.
    if (seed != 0) {
        rng_.Seed(static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed)));
        return;
    }
    const App* app = App::TryCurrent();
    if (!app || !app->config().seed) {
        rng_.Seed(Rng::ClockSeed());
        return;
    }
    // The order is mixed before it meets the app's seed; a plain xor would give seed 2 with order
    // 3 the same result as seed 3 with order 2. Each pass here takes the next number.
    rng_.Seed(Mix(*app->config().seed ^ Mix(0x7061727469636c65ull + g_effectsBorn++)));
}

// A copy of a live effect must not repeat the original's numbers: every new life reseeds.
void ParticleSystem::Awake() { SeedGenerator(); }

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

// Leaves playing_ false; otherwise the Play in the next OnEnable would return early instead of
// starting a new cycle.
void ParticleSystem::OnDisable() {
    Stop();
    Clear();
}

void ParticleSystem::OnAnimate() { Simulate(Time::deltaTime()); }

void ParticleSystem::Play() {
    if (playing_) return;
    if (!seeded_) SeedGenerator();
    // An effect of the scene starts as it loads: room made now is made at set-up.
    particles_.reserve(static_cast<std::size_t>(MostAlive()));
    playing_ = true;
    cycleTime_ = 0.0f;
    emitDebt_ = 0.0f;
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Clear() { particles_.clear(); }

std::unique_ptr<Component> ParticleSystem::Clone() const {
    auto copy = std::make_unique<ParticleSystem>(*this);
    copy->particles_.reserve(static_cast<std::size_t>(MostAlive()));
    return copy;
}

// Example: lifetime 3, duration 2, looping, one burst of 20 and a rate of 10 give ceil(3 / 2) + 1
// = 3 cycles, so 60 from bursts plus 31 steady ones, 91 in all.
int ParticleSystem::MostAlive() const {
    const float life = std::max(0.0f, startLifetime);
    int perCycle = std::max(0, burstCount);
    for (const ParticleBurst& b : bursts) perCycle += std::max(0, b.count);
    // The bursts of every cycle a particle can outlive are alive together.
    const int cycles = looping && duration > 0.0f ? static_cast<int>(std::ceil(life / duration)) + 1 : 1;
    const int steady = static_cast<int>(std::ceil(std::max(0.0f, emissionRate) * life)) + 1;
    // The inner max keeps the upper bound from falling below zero, as std::clamp needs, so callers
    // can cast the result to size_t.
    return std::clamp(perCycle * cycles + steady, 0, std::max(0, maxParticles));
}

void ParticleSystem::Emit(int count) {
    if (!seeded_) SeedGenerator();
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    Particle p;
    // Direction: uniform over the cap of the cone around +y.
    const float cone = glm::radians(std::clamp(coneAngle, 0.0f, 180.0f));
    // A cap's area grows with 1 - cos, so the cosine is drawn evenly, not the angle, or directions
    // would crowd round the axis. With coneAngle 90 a draw of 0.5 gives 60 degrees, not 45.
    const float cosTheta = 1.0f - rng_.Range(0.0f, 1.0f) * (1.0f - std::cos(cone));
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = rng_.Range(0.0f, glm::two_pi<float>());
    glm::vec3 dir(sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi));
    glm::vec3 offset = (glm::vec3(rng_.Range(-0.5f, 0.5f), rng_.Range(-0.5f, 0.5f), rng_.Range(-0.5f, 0.5f))) * emitterSize;
    const float speed = startSpeed * (1.0f - speedVariation * rng_.Range(0.0f, 1.0f));
    // In world space the object's rotation and position are applied once, at birth; otherwise
    // WorldPosition applies the transform whenever it is asked.
    if (worldSpace && HasOwner()) {
        const glm::quat rot = transform().rotation();
        dir = rot * dir;
        offset = rot * offset;
        p.position = transform().position() + offset;
    } else {
        p.position = offset;
    }
    // Added after the turn above, so in world space startVelocity does not follow the object's
    // rotation.
    p.velocity = dir * speed + startVelocity;
    // With startLifetime 2, variation 0.25 and a draw of 0.5 the life is 1.75 s. The floor keeps
    // Life01's divisor above zero.
    p.lifetime = std::max(1e-3f, startLifetime * (1.0f - lifetimeVariation * rng_.Range(0.0f, 1.0f)));
    p.size = startSize * (1.0f - sizeVariation * rng_.Range(0.0f, 1.0f));
    p.rotation = rng_.Range(0.0f, startRotation);
    p.angularVelocity = angularVelocity * (rng_.Range(0, 2) == 0 ? 1.0f : -1.0f);
    const float az = rng_.Range(0.0f, glm::two_pi<float>());
    const float ay = rng_.Range(-1.0f, 1.0f);
    const float r = std::sqrt(std::max(0.0f, 1.0f - ay * ay));
    p.axis = glm::vec3(r * std::cos(az), ay, r * std::sin(az));
    p.color = randomStartColor ? Lerp(startColor, startColor2, rng_.Range(0.0f, 1.0f)) : startColor;
    particles_.push_back(p);
}

void ParticleSystem::RunBursts(float from, float to) {
    // Steps cover the cycle in half-open stretches [from, to), so each burst fires once.
    auto fire = [&](float time, int count) {
        if (time >= from && time < to) Emit(count);
    };
    if (burstCount > 0) fire(burstTime, burstCount);
    for (const ParticleBurst& b : bursts)
        if (b.count > 0) fire(b.time, b.count);
}

void ParticleSystem::Simulate(float seconds) {
    const float dt = std::max(0.0f, seconds);
    // Age and move the living particles first, so a particle is drawn where it was born.
    const glm::vec3 pull(0.0f, -gravity, 0.0f);
    // Drag 2 over a step of 0.1 s keeps 0.8 of the velocity. Without the floor at zero, heavy drag
    // or a long step would reverse the motion.
    const float keep = std::max(0.0f, 1.0f - drag * dt);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity = (p.velocity + pull * dt) * keep;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
    }
    // Done before the births below, so that expired particles free their room under maxParticles
    // in the same step.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!playing_) return;

    // With a duration of zero the loop below would subtract nothing from `to` and never end.
    const float cycle = std::max(duration, 1e-3f);
    float from = cycleTime_;
    float to = cycleTime_ + dt;
    // Rate 10 with steps of 0.016 s adds 0.16 each time: the seventh step reaches 1.12, one
    // particle is born and 0.12 is carried over.
    emitDebt_ += std::max(0.0f, emissionRate) * dt;
    const int steady = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(steady);
    Emit(steady);
    // A step may span several cycles. With a cycle of 1, cycleTime_ 0.9 and dt 1.3, the stretches
    // are [0.9, 1), [0, 1) and [0, 0.2), and cycleTime_ ends at 0.2.
    while (to >= cycle) {
        RunBursts(from, cycle);
        if (!looping) {
            playing_ = false;
            cycleTime_ = cycle;
            return;
        }
        to -= cycle;
        from = 0.0f;
    }
    RunBursts(from, to);
    cycleTime_ = to;
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    const Color over = Lerp(lifeColorStart, lifeColorEnd, p.Life01());
    return {p.color.r * over.r, p.color.g * over.g, p.color.b * over.b, p.color.a * over.a};
}

float ParticleSystem::SizeOf(const Particle& p) const { return p.size * Lerp(lifeSizeStart, lifeSizeEnd, p.Life01()); }

glm::vec3 ParticleSystem::WorldPosition(const Particle& p) const {
    if (worldSpace || !HasOwner()) return p.position;
    return transform().TransformPoint(p.position);
}

// Looks the mesh up again when the name differs from the cached one; a lookup that gave null is
// repeated on the next call.
MeshPtr ParticleSystem::GetMesh() const {
    if (mesh.empty()) return nullptr;
    if (mesh_ && meshName_ == mesh) return mesh_;
    meshName_ = mesh;
    mesh_ = FindMesh(mesh);
    return mesh_;
}

// Setting meshName_ too makes GetMesh return this very object without a lookup. The mesh needs a
// name, as GetMesh reads an empty one as quads.
void ParticleSystem::SetMesh(MeshPtr m) {
    mesh_ = std::move(m);
    mesh = mesh_ ? mesh_->name : std::string();
    meshName_ = mesh;
}

MaterialPtr ParticleSystem::GetSharedMaterial() const {
    if (material.empty()) return material_ ? material_ : DefaultMaterial();
    if (libraryGeneration_ != MaterialLibraryGeneration()) {
        // The name may mean another object now: look it up again, but keep what code set.
        libraryGeneration_ = MaterialLibraryGeneration();
        if (!materialSetInCode_) material_.reset();
    }
    // Covers the first use, the reset above and a changed name, which replaces even a material set
    // in code.
    if (!material_ || material_->name != material) material_ = GetMaterial(material);
    return material_;
}

void ParticleSystem::SetSharedMaterial(MaterialPtr m) {
    material_ = std::move(m);
    material = material_ ? material_->name : std::string();
    materialSetInCode_ = material_ != nullptr;
}

bool ParticleSystem::Call(std::string_view operation) {
    if (operation == "Play") Play();
    else if (operation == "Stop") Stop();
    else if (operation == "Clear") Clear();
    else return false;
    return true;
}

// The bursts list is not visited, being set in code; Clone carries it over with the rest of the
// copy.
void ParticleSystem::VisitFields(FieldVisitor& v) {
    v.Field("playOnAwake", playOnAwake);
    v.Field("looping", looping);
    v.Field("duration", duration);
    v.Field("emissionRate", emissionRate);
    v.Field("burstCount", burstCount);
    v.Field("burstTime", burstTime);
    v.Field("maxParticles", maxParticles);
    v.Field("startLifetime", startLifetime);
    v.Field("lifetimeVariation", lifetimeVariation);
    v.Field("startSpeed", startSpeed);
    v.Field("speedVariation", speedVariation);
    v.Field("startVelocity", startVelocity);
    v.Field("coneAngle", coneAngle);
    v.Field("emitterSize", emitterSize);
    v.Field("startSize", startSize);
    v.Field("sizeVariation", sizeVariation);
    v.Field("startRotation", startRotation);
    v.Field("angularVelocity", angularVelocity);
    v.Field("startColor", startColor);
    v.Field("startColor2", startColor2);
    v.Field("randomStartColor", randomStartColor);
    v.Field("lifeColorStart", lifeColorStart);
    v.Field("lifeColorEnd", lifeColorEnd);
    v.Field("lifeSizeStart", lifeSizeStart);
    v.Field("lifeSizeEnd", lifeSizeEnd);
    v.Field("gravity", gravity);
    v.Field("drag", drag);
    v.Field("worldSpace", worldSpace);
    v.Field("mesh", mesh);
    v.Field("material", material);
    v.Field("castShadows", castShadows);
    v.Field("layer", layer);
    v.Field("seed", seed);
}

}  // namespace tw
