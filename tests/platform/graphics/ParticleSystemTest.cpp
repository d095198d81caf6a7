/*
 * Runs particle effects through known spans of time and compares the particles left with counts
 * and ranges worked out by hand. MakeEffect gives a plain burst that each test then bends to its
 * case. Time reaches an effect in two ways: stepping the app's frames, which obeys the time scale,
 * or calling Simulate directly with a chosen step. Random values come from the effect's own seed
 * or, when that is 0, from the app's seed and the order in which effects ask for one, so tests
 * that compare runs have to control both.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/app/App.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/time/Time.h"
#include "support/Frames.h"

namespace tw {
namespace {

class ParticleSystemTest : public ::testing::Test {
protected:
    // A burst of ten with one-second lives and nothing else, unless a test changes it.
    ParticleSystem& MakeEffect(bool play = true, int seed = 7) {
        // The settings are written before EndConstruction, so that an effect that plays on awake
        // starts with these values and not with the defaults.
        app.BeginConstruction();
        GameObject* o = app.CreateObject("effect");
        auto* e = o->AddComponent<ParticleSystem>();
        e->playOnAwake = play;
        e->looping = false;
        e->duration = 1.0f;
        e->emissionRate = 0.0f;
        e->burstCount = 10;
        e->startLifetime = 1.0f;
        e->seed = seed;
        app.EndConstruction();
        return *e;
    }
    // A fixed app seed makes the effects without a seed of their own draw the same values in each
    // run of the tests.
    App app{[] {
        AppConfig c;
        c.seed = 42;
        return c;
    }()};
};

TEST_F(ParticleSystemTest, BurstLivesForItsLifetime) {
    ParticleSystem& e = MakeEffect();
    test::StepFrames(app, 1);
    EXPECT_EQ(e.particles().size(), 10u);
    test::StepSeconds(app, 0.9);
    EXPECT_EQ(e.particles().size(), 10u);
    // 0.9 + 0.2 seconds is past the one-second life, while the check before it was still short of
    // it.
    test::StepSeconds(app, 0.2);
    EXPECT_TRUE(e.particles().empty());
    EXPECT_FALSE(e.IsPlaying());  // not looping: one cycle only
    EXPECT_FALSE(e.IsAlive());
}

TEST_F(ParticleSystemTest, VariedLifetimesStayWithinTheirRange) {
    ParticleSystem& e = MakeEffect(false);
    e.startLifetime = 2.0f;
    // The variation shortens lives and never lengthens them: 0.5 of 2 seconds gives lives from 2 *
    // (1 - 0.5) = 1 to 2 seconds.
    e.lifetimeVariation = 0.5f;
    e.Emit(200);
    for (const Particle& p : e.particles()) {
        EXPECT_GE(p.lifetime, 1.0f - 1e-4f);
        EXPECT_LE(p.lifetime, 2.0f + 1e-4f);
    }
    // Just short of the shortest possible life, so all 200 must remain; the next step brings the
    // total to 2.009 seconds, past the longest. The effect is not playing, yet its particles age.
    e.Simulate(1.0f - 1e-3f);
    EXPECT_EQ(e.particles().size(), 200u);
    e.Simulate(1.01f);
    EXPECT_TRUE(e.particles().empty());
}

TEST_F(ParticleSystemTest, SteadyRateAndLoopingBursts) {
    ParticleSystem& e = MakeEffect(false);
    e.looping = true;
    e.duration = 0.5f;
    e.burstCount = 3;
    e.emissionRate = 20.0f;
    // Nothing dies within the test, so the number alive is the number emitted.
    e.startLifetime = 100.0f;
    e.Play();
    // 1.9 seconds in steps that do not divide the cycle evenly: four cycles of bursts,
    // 38 from the rate.
    for (int i = 0; i < 57; ++i) e.Simulate(1.0f / 30.0f);
    // Bursts fall at 0, 0.5, 1 and 1.5 seconds, and 1.9 * 20 = 38 come from the rate. The last of
    // these is due right at the end, so rounding in the steps may gain or lose one.
    EXPECT_NEAR(static_cast<double>(e.particles().size()), 4 * 3 + 38, 1.0);
}

TEST_F(ParticleSystemTest, PausedTimeFreezesTheEffect) {
    ParticleSystem& e = MakeEffect();
    e.startSpeed = 2.0f;
    test::StepFrames(app, 1);
    // A copy, not a reference, because the effect's own list is what the frames below might
    // change.
    const std::vector<Particle> before = e.particles();
    Time::SetTimeScale(0.0f);
    test::StepSeconds(app, 5.0);
    ASSERT_EQ(e.particles().size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        // Exact equality is meant: a step of zero time must not move a value even by a rounding
        // error.
        EXPECT_EQ(e.particles()[i].age, before[i].age);
        EXPECT_EQ(e.particles()[i].position, before[i].position);
    }
    Time::SetTimeScale(1.0f);
    test::StepSeconds(app, 1.1);
    EXPECT_TRUE(e.particles().empty());
}

TEST_F(ParticleSystemTest, SameSeedSameEffect) {
    ParticleSystem& a = MakeEffect(false);
    ParticleSystem& b = MakeEffect(false);
    for (ParticleSystem* e : {&a, &b}) {
        e->startSpeed = 3.0f;
        e->coneAngle = 60.0f;
        e->emitterSize = {1, 0, 1};
        e->sizeVariation = 0.5f;
        e->Play();
        e->Simulate(0.1f);
    }
    // Equal seeds give equal draws in equal order, so the results match to the bit and need no
    // tolerance.
    ASSERT_EQ(a.particles().size(), b.particles().size());
    for (std::size_t i = 0; i < a.particles().size(); ++i) {
        EXPECT_EQ(a.particles()[i].position, b.particles()[i].position);
        EXPECT_EQ(a.particles()[i].size, b.particles()[i].size);
    }
    // Unseeded effects of one app differ from each other...
    ParticleSystem& c = MakeEffect(false, 0);
    ParticleSystem& d = MakeEffect(false, 0);
    c.startSpeed = d.startSpeed = 3.0f;
    c.Emit(1);
    d.Emit(1);
    EXPECT_NE(c.particles()[0].velocity, d.particles()[0].velocity);
}

TEST(ParticleSeedTest, UnseededEffectsRepeatWithTheAppSeed) {
    auto run = [](std::uint64_t seed) {
        // The order of seeds is kept outside the App and would carry on from the run before;
        // without this restart the second run(99) would not repeat the first.
        ParticleSystem::RestartSeedOrder();
        AppConfig config;
        config.seed = seed;
        App app(config);
        std::vector<glm::vec3> v;
        for (int i = 0; i < 2; ++i) {
            auto* e = app.CreateObject("e")->AddComponent<ParticleSystem>();
            e->startSpeed = 5.0f;
            e->coneAngle = 90.0f;
            e->Emit(3);
            for (const Particle& p : e->particles()) v.push_back(p.velocity);
        }
        return v;
    };
    const std::vector<glm::vec3> first = run(99);
    EXPECT_EQ(run(99), first);
    EXPECT_NE(run(100), first);
    // Each effect emits three, so index 3 is the first particle of the second effect.
    EXPECT_NE(first[0], first[3]);  // the second effect is not a copy of the first
}

TEST_F(ParticleSystemTest, StopLetsParticlesFinishAndClearRemovesThem) {
    ParticleSystem& e = MakeEffect(false);
    e.looping = true;
    e.emissionRate = 50.0f;
    e.Play();
    e.Simulate(0.5f);
    // About 10 from the burst and 0.5 * 50 = 25 from the rate; more than 10 proves that the rate
    // was running before Stop.
    const std::size_t alive = e.particles().size();
    ASSERT_GT(alive, 10u);
    e.Stop();
    e.Simulate(0.1f);
    EXPECT_EQ(e.particles().size(), alive);  // no new ones, none old enough to die yet
    EXPECT_TRUE(e.IsAlive());
    EXPECT_FALSE(e.IsPlaying());
    e.Clear();
    EXPECT_FALSE(e.IsAlive());
    // Call finds a method by its name and returns false for a name it does not know.
    EXPECT_TRUE(e.Call("Play"));
    EXPECT_TRUE(e.IsPlaying());
    EXPECT_FALSE(e.Call("Explode"));
}

TEST_F(ParticleSystemTest, MovementGravityAndLookOverLife) {
    ParticleSystem& e = MakeEffect(false);
    e.coneAngle = 0.0f;  // straight up the object's +y
    e.startSpeed = 10.0f;
    e.gravity = 20.0f;
    e.startSize = 2.0f;
    e.lifeSizeEnd = 0.0f;
    e.startColor = {1, 0, 0, 1};
    e.lifeColorStart = {1, 1, 1, 1};
    e.lifeColorEnd = {1, 1, 1, 0};
    e.gameObject().transform.localPosition = {1, 2, 3};
    e.Emit(1);
    const float dt = 0.01f;
    for (int i = 0; i < 50; ++i) e.Simulate(dt);  // half a life: at the top of its arc
    const Particle& p = e.particles().at(0);
    EXPECT_NEAR(p.position.x, 1.0f, 1e-4f);
    // The exact height is 100 / 40 = 2.5 after 0.5 seconds, when 10 - 20 * 0.5 = 0 speed is left.
    // Steps of 0.01 miss it by about 0.05, depending on whether speed or position is advanced
    // first, hence the wide tolerance.
    EXPECT_NEAR(p.position.y, 2.0f + 2.5f, 0.1f);  // v^2 / 2g
    EXPECT_NEAR(p.velocity.y, 0.0f, 1e-3f);
    EXPECT_NEAR(e.SizeOf(p), 1.0f, 1e-3f);
    // The colour over life multiplies the start colour: red times half-faded white is red with
    // alpha 0.5, so green stays 0.
    const Color c = e.ColorOf(p);
    EXPECT_NEAR(c.r, 1.0f, 1e-5f);
    EXPECT_NEAR(c.g, 0.0f, 1e-5f);
    EXPECT_NEAR(c.a, 0.5f, 1e-3f);
}

TEST_F(ParticleSystemTest, LocalSpaceParticlesFollowTheObject) {
    ParticleSystem& e = MakeEffect(false);
    e.worldSpace = false;
    e.startSpeed = 0.0f;
    e.Emit(1);
    e.gameObject().transform.localPosition = {5, 0, 0};
    EXPECT_NEAR(e.WorldPosition(e.particles()[0]).x, 5.0f, 1e-5f);
    e.worldSpace = true;
    // Left at the default, a new effect is in world space: its particle stays at x = 0 when the
    // object moves to 5.
    ParticleSystem& w = MakeEffect(false);
    w.startSpeed = 0.0f;
    w.Emit(1);
    w.gameObject().transform.localPosition = {5, 0, 0};
    EXPECT_NEAR(w.WorldPosition(w.particles()[0]).x, 0.0f, 1e-5f);
}

TEST_F(ParticleSystemTest, DeactivationClearsAndReactivationReplays) {
    ParticleSystem& e = MakeEffect();
    test::StepFrames(app, 1);
    ASSERT_EQ(e.particles().size(), 10u);
    e.gameObject().SetActive(false);
    // Cleared at once, with no frame in between; the replay below does take a frame.
    EXPECT_TRUE(e.particles().empty());
    e.gameObject().SetActive(true);
    test::StepFrames(app, 1);
    EXPECT_EQ(e.particles().size(), 10u);
}

TEST_F(ParticleSystemTest, CapOnParticles) {
    ParticleSystem& e = MakeEffect(false);
    e.maxParticles = 25;
    e.Emit(100);
    EXPECT_EQ(e.particles().size(), 25u);
}

// A copy of an effect (an instance of its template, a pool's spare) is made with room for
// all the particles it keeps alive at once: playing it never outgrows that room.
TEST_F(ParticleSystemTest, ACopyHasRoomForAllItKeepsAlive) {
    struct Case {
        const char* what;
        bool looping;
        float duration;
        int burstCount;
        float emissionRate;
        float lifetime;
        int maxParticles;
    };
    // The looping bursts show the sum: with a life of 1.7 and a cycle of 0.5, those of 0, 0.5, 1
    // and 1.5 seconds overlap, so 4 * 3 = 12 are alive at once. Bursts and a rate reach 4 * 5 plus
    // about 12 * 1.3, near 36.
    const std::vector<Case> cases = {
        {"one burst", false, 1.0f, 10, 0.0f, 1.0f, 1000},
        {"looping bursts that outlive their cycle", true, 0.5f, 3, 0.0f, 1.7f, 1000},
        {"a steady rate", true, 1.0f, 0, 30.0f, 0.8f, 1000},
        {"bursts and a rate", true, 0.4f, 5, 12.0f, 1.3f, 1000},
        {"the cap comes first", true, 0.5f, 40, 50.0f, 2.0f, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParticleSystem& original = MakeEffect(false);
        original.looping = c.looping;
        original.duration = c.duration;
        original.burstCount = c.burstCount;
        original.emissionRate = c.emissionRate;
        original.startLifetime = c.lifetime;
        original.maxParticles = c.maxParticles;
        auto* copy = app.Instantiate(original.gameObject())->GetComponent<ParticleSystem>();
        ASSERT_NE(copy, nullptr);
        const std::size_t room = copy->particles().capacity();
        EXPECT_GE(room, 1u);
        copy->Play();
        std::size_t most = 0;
        // Five seconds, well past the longest life of 2, so the number alive has reached its peak.
        for (int i = 0; i < 300; ++i) {
            copy->Simulate(1.0f / 60.0f);
            most = std::max(most, copy->particles().size());
        }
        EXPECT_GT(most, 0u);
        EXPECT_LE(most, static_cast<std::size_t>(c.maxParticles));
        // A vector's capacity changes when it has to grow, so an equal value means that playing
        // never had to allocate.
        EXPECT_EQ(copy->particles().capacity(), room) << "at most " << most << " alive at once";
        original.gameObject().SetActive(false);
        copy->gameObject().SetActive(false);
    }
}

}  // namespace
}  // namespace tw
