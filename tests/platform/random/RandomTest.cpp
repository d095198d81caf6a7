/*
 * Checks the seeded generator Rng and then Random, the shared source that is driven through static
 * calls. The Rng tests fix repeatability, exact output for given seeds, and the limits of integer
 * and float ranges, including empty and reversed ones. The Random tests seed the shared state
 * first, since draws made elsewhere would otherwise shift its position, and compare it with itself
 * or with a local Rng of equal seed.
 */
#include "platform/random/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <vector>

namespace tw {
namespace {

// Takes the generator by reference, so each call moves the caller's generator on by `count` draws
// and a second call continues the sequence instead of repeating it.
std::vector<int> Draws(Rng& rng, int min, int maxExclusive, int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) out.push_back(rng.Range(min, maxExclusive));
    return out;
}

TEST(RngTest, SameSeedSameSequence) {
    Rng a(12345), b(12345);
    EXPECT_EQ(Draws(a, 0, 100, 50), Draws(b, 0, 100, 50));
}

TEST(RngTest, ReseedingRestartsTheSequence) {
    Rng rng(7);
    const auto first = Draws(rng, 0, 1000, 20);
    rng.Seed(7);
    EXPECT_EQ(Draws(rng, 0, 1000, 20), first);
}

TEST(RngTest, DifferentSeedsDiffer) {
    Rng a(1), b(2);
    EXPECT_NE(Draws(a, 0, 1 << 30, 8), Draws(b, 0, 1 << 30, 8));
}

// Pinned outputs: replays and --seed runs must give the same numbers on every platform
// and standard library, so a change here breaks recorded runs.
TEST(RngTest, OutputIsPinnedForAGivenSeed) {
    Rng zero(0);
    // splitmix64 + xoshiro256** reference output for seed 0.
    EXPECT_EQ(zero.NextU64(), 0x99EC5F36CB75F2B4ull);
    Rng rng(42);
    // These values also depend on how Range maps raw output to an interval, so a new mapping fails
    // here even when the raw 64-bit output is unchanged.
    EXPECT_EQ(Draws(rng, 0, 100, 10), (std::vector<int>{42, 2, 9, 93, 76, 84, 54, 7, 58, 85}));
}

TEST(RngTest, IntRangeStaysInsideHalfOpenBounds) {
    struct Case { int min, maxExclusive; };
    // {10, 11} leaves 10 as the sole legal result. {INT_MIN, INT_MAX} spans 2^32 - 1 values, a
    // width that does not fit in an int.
    const Case cases[] = {{0, 2}, {-5, 5}, {10, 11}, {INT_MIN, INT_MAX}, {-3, -1}, {0, 100}};
    for (const Case& c : cases) {
        Rng rng(99);
        for (int i = 0; i < 2000; ++i) {
            const int r = rng.Range(c.min, c.maxExclusive);
            ASSERT_GE(r, c.min) << c.min << ".." << c.maxExclusive;
            ASSERT_LT(r, c.maxExclusive) << c.min << ".." << c.maxExclusive;
        }
    }
}

TEST(RngTest, IntRangeReachesEveryValue) {
    Rng rng(5);
    std::set<int> seen;
    for (int i = 0; i < 1000; ++i) seen.insert(rng.Range(-2, 3));
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
}

TEST(RngTest, EmptyOrReversedIntRangeGivesMin) {
    Rng rng(3);
    EXPECT_EQ(rng.Range(4, 4), 4);
    EXPECT_EQ(rng.Range(9, 2), 9);
    EXPECT_EQ(rng.Next(0), 0);
    EXPECT_EQ(rng.Next(-4), 0);
    EXPECT_EQ(rng.Below(0), 0u);
}

TEST(RngTest, FloatRangeIsInclusive) {
    Rng rng(11);
    // Both start on the wrong side, 1.0 above the range and 0.0 below it, so the first draw
    // replaces them both.
    float lo = 1.0f, hi = 0.0f;
    for (int i = 0; i < 20000; ++i) {
        const float r = rng.Range(0.25f, 0.75f);
        ASSERT_GE(r, 0.25f);
        ASSERT_LE(r, 0.75f);
        lo = std::min(lo, r);
        hi = std::max(hi, r);
    }
    EXPECT_LT(lo, 0.26f);
    EXPECT_GT(hi, 0.74f);
    EXPECT_EQ(rng.Range(2.0f, 2.0f), 2.0f);
}

TEST(RngTest, FloatRangeAcceptsReversedBounds) {
    Rng rng(12);
    for (int i = 0; i < 1000; ++i) {
        const float r = rng.Range(3.0f, -1.0f);
        ASSERT_GE(r, -1.0f);
        ASSERT_LE(r, 3.0f);
    }
}

TEST(RngTest, UnseededGeneratorsDiffer) {
    Rng a, b;
    EXPECT_NE(a.NextU64(), b.NextU64());
}

TEST(RandomTest, SeedMakesTheSharedSourceRepeat) {
    Random::Seed(2024);
    std::vector<int> first;
    for (int i = 0; i < 30; ++i) first.push_back(Random::Range(0, 100));
    // The float is drawn after the 30 integers in both passes, so it matches only if the integers
    // used up the same amount of the stream.
    const float f = Random::Range(0.0f, 1.0f);
    Random::Seed(2024);
    std::vector<int> second;
    for (int i = 0; i < 30; ++i) second.push_back(Random::Range(0, 100));
    EXPECT_EQ(second, first);
    EXPECT_EQ(Random::Range(0.0f, 1.0f), f);
}

TEST(RandomTest, SharedSourceMatchesAnRngWithTheSameSeed) {
    Random::Seed(77);
    Rng rng(77);
    // Stops at the first mismatch, because two streams out of step would differ from there on.
    for (int i = 0; i < 20; ++i) ASSERT_EQ(Random::Range(-50, 50), rng.Range(-50, 50));
}

TEST(RandomTest, SharedSourceKeepsBounds) {
    Random::Seed(1);
    for (int i = 0; i < 1000; ++i) {
        const int r = Random::Range(0, 2);
        ASSERT_TRUE(r == 0 || r == 1);
    }
    EXPECT_EQ(Random::Range(5, 5), 5);
}

}  // namespace
}  // namespace tw
