/*
 * Checks Utils::Shuffle with a generator passed in and without one, and SeedAll, which makes
 * shuffles and Random repeatable together. Most shuffle tests sort the result or compare it with a
 * known order, so they hold for whatever numbers are drawn; one replays the algorithm step by step
 * against a twin generator.
 */
#include "platform/random/Utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <numeric>
#include <string>
#include <vector>

namespace tw {
namespace {

std::vector<int> Iota(int n) {
    std::vector<int> v(static_cast<std::size_t>(n));
    std::iota(v.begin(), v.end(), 0);
    return v;
}

TEST(UtilsShuffleTest, EmptyAndSingleListsAreUntouchedAndDrawNothing) {
    // `untouched` is a twin with the same seed: if either shuffle had drawn a number, the two next
    // outputs would no longer match.
    Rng rng(1), untouched(1);
    std::vector<int> empty;
    Utils::Shuffle(empty, rng);
    EXPECT_TRUE(empty.empty());
    std::vector<std::string> one{"only"};
    Utils::Shuffle(one, rng);
    EXPECT_EQ(one, std::vector<std::string>{"only"});
    EXPECT_EQ(rng.NextU64(), untouched.NextU64());
}

TEST(UtilsShuffleTest, IsAPermutation) {
    Rng rng(8);
    for (int n : {2, 3, 10, 257}) {
        std::vector<int> v = Iota(n);
        Utils::Shuffle(v, rng);
        std::vector<int> sorted = v;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, Iota(n)) << n;
    }
}

TEST(UtilsShuffleTest, FollowsFisherYatesFromTheEnd) {
    // n = count; while n > 1: k = Next(n); n -= 1; swap(k, n).
    Rng shuffler(31), reference(31);
    std::vector<int> v = Iota(6);
    std::vector<int> expected = Iota(6);
    // For six items this makes five draws: k from 0..5 swaps with slot 5, then k from 0..4 with
    // slot 4, down to k from 0..1 with slot 1. When k equals the slot, the item stays put.
    for (int n = 6; n > 1;) {
        const int k = reference.Next(n);
        --n;
        std::swap(expected[static_cast<std::size_t>(k)], expected[static_cast<std::size_t>(n)]);
    }
    Utils::Shuffle(v, shuffler);
    EXPECT_EQ(v, expected);
}

TEST(UtilsShuffleTest, EveryOrderOfThreeTurnsUp) {
    Rng rng(4);
    std::vector<std::vector<int>> seen;
    for (int i = 0; i < 300; ++i) {
        std::vector<int> v = Iota(3);
        Utils::Shuffle(v, rng);
        if (std::find(seen.begin(), seen.end(), v) == seen.end()) seen.push_back(v);
    }
    // Three items have 3! = 6 orders, and `seen` holds each order once.
    EXPECT_EQ(seen.size(), 6u);
}

TEST(UtilsShuffleTest, WorksOnOtherRandomAccessContainers) {
    std::array<int, 5> a{0, 1, 2, 3, 4};
    std::deque<int> d{0, 1, 2, 3, 4};
    Utils::Shuffle(a);
    Utils::Shuffle(d);
    std::sort(a.begin(), a.end());
    std::sort(d.begin(), d.end());
    EXPECT_EQ(std::vector<int>(a.begin(), a.end()), Iota(5));
    EXPECT_EQ(std::vector<int>(d.begin(), d.end()), Iota(5));
}

TEST(SeedAllTest, SeedsBothSourcesDeterministically) {
    // Appends a Random draw to the shuffled list, so one comparison covers both sources.
    auto sample = [] {
        std::vector<int> list = Iota(20);
        Utils::Shuffle(list);
        list.push_back(Random::Range(0, 1000000));
        return list;
    };
    SeedAll(99);
    const auto first = sample();
    SeedAll(99);
    EXPECT_EQ(sample(), first);
    SeedAll(100);
    EXPECT_NE(sample(), first);
}

TEST(SeedAllTest, ShufflesUseTheirOwnStream) {
    SeedAll(5);
    // Stands in for the shared source, which gives the same numbers as an Rng of equal seed.
    Rng shared(5);
    // Utils::rng must not replay the process-wide source's numbers.
    EXPECT_NE(Utils::rng.NextU64(), shared.NextU64());
}

}  // namespace
}  // namespace tw
