/*
 * Turns a 64-bit seed into a repeatable stream of numbers and maps it onto integer and float
 * ranges. Seeding expands the one number into four state words, NextU64 steps them, and the range
 * methods draw from it. An Rng does no locking of its own; the Random functions share one behind a
 * mutex, seeded from the clock at the first draw unless a seed was set before.
 */
#include "platform/random/Random.h"

#include <atomic>
#include <chrono>
#include <mutex>

namespace tw {

namespace {

// Advances the caller's state, so repeated calls on one variable give successive words.
std::uint64_t SplitMix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// k must stay within 1 to 63: a shift by 64 is undefined.
constexpr std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

Rng::Rng() : Rng(ClockSeed()) {}

Rng::Rng(std::uint64_t seed) : s_{} { Seed(seed); }

void Rng::Seed(std::uint64_t seed) {
    // splitmix64 never yields four zero words, the one state xoshiro cannot leave.
    for (std::uint64_t& word : s_) word = SplitMix64(seed);
}

std::uint64_t Rng::NextU64() {
    const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    // Taken before s_[1] changes below; the order of these steps defines the sequence.
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

std::uint64_t Rng::Below(std::uint64_t bound) {
    if (bound == 0) return 0;
    // Drop the lowest 2^64 mod bound values so that every remainder is equally likely.
    const std::uint64_t rejectBelow = (0 - bound) % bound;
    // With bound 6, rejectBelow is 4, so draws of 0 to 3 are repeated.
    std::uint64_t x = NextU64();
    while (x < rejectBelow) x = NextU64();
    return x % bound;
}

int Rng::Range(int min, int maxExclusive) {
    // An empty range draws nothing, so the stream does not advance.
    if (maxExclusive <= min) return min;
    // Widened first, as the span can exceed int: from -2000000000 to 2000000000 it is 4000000000.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(Below(span)));
}

float Rng::Range(float min, float max) {
    // 24 random bits spread over [0, 1] with both ends reachable.
    const double t = static_cast<double>(NextU64() >> 40) / static_cast<double>((1u << 24) - 1);
    const double value = min + (static_cast<double>(max) - min) * t;
    // Rounding to float could land just outside the range, so the result is clamped to the sorted
    // ends.
    const float lo = min < max ? min : max;
    const float hi = min < max ? max : min;
    const auto result = static_cast<float>(value);
    return result < lo ? lo : (result > hi ? hi : result);
}

std::uint64_t Rng::ClockSeed() {
    // The counter keeps two generators made in the same clock tick apart.
    static std::atomic<std::uint64_t> counter{0};
    std::uint64_t state = static_cast<std::uint64_t>(
        std::chrono::system_clock::now().time_since_epoch().count());
    state ^= static_cast<std::uint64_t>(
        std::chrono::steady_clock::now().time_since_epoch().count()) << 1;
    state += counter.fetch_add(1) * 0xD1B54A32D192ED03ull;
    return SplitMix64(state);
}

namespace {

struct SharedSource {
    std::mutex mutex;
    bool seeded = false;
    Rng rng{0};

    // The caller must hold the mutex for as long as it uses the returned generator.
    Rng& Ready() {
        if (!seeded) {
            rng.Seed(Rng::ClockSeed());
            seeded = true;
        }
        return rng;
    }
};

SharedSource& Shared() {
    static SharedSource source;
    return source;
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
    SharedSource& shared = Shared();
    std::lock_guard lock(shared.mutex);
    shared.rng.Seed(seed);
    // Keeps Ready from replacing this seed with one from the clock.
    shared.seeded = true;
}

int Random::Range(int min, int maxExclusive) {
    SharedSource& shared = Shared();
    std::lock_guard lock(shared.mutex);
    return shared.Ready().Range(min, maxExclusive);
}

float Random::Range(float min, float max) {
    SharedSource& shared = Shared();
    std::lock_guard lock(shared.mutex);
    return shared.Ready().Range(min, max);
}

}  // namespace tw
