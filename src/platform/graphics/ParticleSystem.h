#pragma once
// A particle effect: particles born in bursts and at a steady rate, flying off in a cone
// around the object's +y, pulled by gravity, changing size and colour over their life, drawn
// as camera-facing quads or as small meshes. It runs on scaled time (a paused game freezes
// it) after the frame's sequences, and draws its numbers from its own generator, so a fixed
// seed gives the same effect every run and effects never shift the game's own draws.
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/graphics/Material.h"
#include "platform/graphics/Mesh.h"
#include "platform/random/Random.h"
#include "platform/scene/Component.h"

namespace tw {

struct ParticleBurst {
    float time = 0.0f;  // seconds into the cycle
    int count = 0;
};

struct Particle {
    glm::vec3 position{0.0f};   // world space, or the object's space without worldSpace
    glm::vec3 velocity{0.0f};
    glm::vec3 axis{0.0f, 1.0f, 0.0f};  // spin axis of mesh particles
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 1.0f;          // at birth; the size over life multiplies it
    float rotation = 0.0f;      // degrees
    float angularVelocity = 0.0f;
    Color color = Color::White();  // at birth; the colour over life multiplies it

    float Life01() const { return lifetime > 0.0f ? age / lifetime : 1.0f; }
};

class ParticleSystem : public ComponentT<ParticleSystem> {
public:
    // --- emission ---
    bool playOnAwake = true;      // plays whenever the object becomes active
    bool looping = true;
    float duration = 5.0f;        // one cycle; bursts repeat every cycle when looping
    float emissionRate = 10.0f;   // particles per second while playing
    int burstCount = 0;           // a burst of this many at burstTime in each cycle
    float burstTime = 0.0f;
    std::vector<ParticleBurst> bursts;  // more bursts (set in code)
    int maxParticles = 1000;

    // --- birth ---
    float startLifetime = 1.0f;     // seconds
    float lifetimeVariation = 0.0f; // 0..1: a lifetime may be this fraction shorter
    float startSpeed = 1.0f;        // along the emission direction
    float speedVariation = 0.0f;    // 0..1: a speed may be this fraction lower
    glm::vec3 startVelocity{0.0f};  // added to every particle's velocity (world units/s)
    float coneAngle = 25.0f;        // degrees around the object's +y; 180 for all directions
    glm::vec3 emitterSize{0.0f};    // particles start anywhere in this box around the object
    float startSize = 0.2f;
    float sizeVariation = 0.0f;     // 0..1
    float startRotation = 0.0f;     // a random angle in [0, startRotation] degrees
    float angularVelocity = 0.0f;   // degrees per second, random sign
    Color startColor = Color::White();
    Color startColor2 = Color::White();  // with randomStartColor: a colour between the two
    bool randomStartColor = false;

    // --- over life ---
    Color lifeColorStart = Color::White();    // multiplies the start colour at birth...
    Color lifeColorEnd{1.0f, 1.0f, 1.0f, 0.0f};  // ...and at death, linearly between
    float lifeSizeStart = 1.0f;               // multiplies the start size at birth...
    float lifeSizeEnd = 1.0f;                 // ...and at death
    float gravity = 0.0f;                     // units/s^2, downwards
    float drag = 0.0f;                        // velocity lost per second, as a fraction
    bool worldSpace = true;                   // particles stay where born when the object moves

    // --- drawing ---
    std::string mesh;        // empty: quads facing the camera; else a FindMesh name
    std::string material;    // GetMaterial name; empty: the default white one
    bool castShadows = false;
    int layer = 0;
    int seed = 0;            // 0: seeded from the app's seed and the effect's order of birth

    // --- control ---
    void Play();             // starts a new cycle (nothing when already playing), with room for MostAlive()
    void Stop();             // stops emitting; living particles finish their lives
    void Clear();            // removes every particle
    void Emit(int count);    // this many at once, whether playing or not
    // Advances the effect by this many seconds (OnAnimate does it with the scaled frame time).
    void Simulate(float seconds);

    bool IsPlaying() const { return playing_; }
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    float cycleTime() const { return cycleTime_; }
    const std::vector<Particle>& particles() const { return particles_; }

    // The look of a particle now.
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;
    // A particle's position in world space.
    glm::vec3 WorldPosition(const Particle& p) const;

    MeshPtr GetMesh() const;     // null for quads
    void SetMesh(MeshPtr m);
    MaterialPtr GetSharedMaterial() const;
    void SetSharedMaterial(MaterialPtr m);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnAnimate() override;
    bool Call(std::string_view operation) override;
    void VisitFields(FieldVisitor& v) override;

    // Unseeded effects take their numbers from the app's seed and their order of birth in the
    // program; a program that runs several apps one after another restarts the order per app.
    static void RestartSeedOrder();

    // A copy (an instance of a template, a pool's spare) has room for the particles its
    // bursts and rate keep alive at once, so its first play in a run makes no heap call.
    std::unique_ptr<Component> Clone() const override;
    // How many particles the effect's bursts and rate keep alive at once, at most maxParticles.
    int MostAlive() const;

private:
    void EmitOne();
    void SeedGenerator();
    void RunBursts(float from, float to);

    std::vector<Particle> particles_;
    Rng rng_{1};
    bool seeded_ = false;
    bool playing_ = false;
    float cycleTime_ = 0.0f;
    float emitDebt_ = 0.0f;  // fractional particles owed by the steady rate
    mutable MeshPtr mesh_;
    mutable std::string meshName_;
    mutable MaterialPtr material_;
    bool materialSetInCode_ = false;
    mutable std::uint64_t libraryGeneration_ = 0;
};

}  // namespace tw
