#pragma once
// Random numbers for the game. The generator is xoshiro256** seeded through splitmix64,
// and ranges are mapped without the standard distributions, so a seed gives the same
// numbers with every compiler, standard library and platform (replays and the scenario
// runner's --seed depend on that).
#include <cstdint>

namespace tw {

// A seedable stream of pseudo-random numbers, for code that wants its own sequence.
class Rng {
public:
    // Seeded from the clock.
    Rng();
    explicit Rng(std::uint64_t seed);

    void Seed(std::uint64_t seed);

    // Uniform over [min, maxExclusive); min when maxExclusive <= min.
    int Range(int min, int maxExclusive);
    // Uniform over [min, max], both ends included; the arguments may come in either order.
    float Range(float min, float max);
    // Uniform over [0, n); 0 when n <= 0.
    int Next(int n) { return Range(0, n); }

    // Uniform over [0, bound); 0 when bound is 0.
    std::uint64_t Below(std::uint64_t bound);
    std::uint64_t NextU64();

    // A seed taken from the clock, different for every call.
    static std::uint64_t ClockSeed();

private:
    std::uint64_t s_[4];
};

// The process-wide random source. Seeded from the clock when first used, unless Seed() came
// first. Safe to call from any thread.
class Random {
public:
    static void Seed(std::uint64_t seed);
    static int Range(int min, int maxExclusive);
    static float Range(float min, float max);
};

}  // namespace tw
