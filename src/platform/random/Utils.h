#pragma once
// The game's shared helpers for lists: the generator behind shuffles and the shuffle itself.
#include <cstddef>
#include <cstdint>
#include <utility>

#include "platform/random/Random.h"

namespace tw {

class Utils {
public:
    // The generator of the shuffles, apart from the process-wide source so that shuffling
    // a list never shifts the path's draws. Seeded from the clock when the program starts.
    // Main thread only.
    static Rng rng;

    // Fisher-Yates from the end, in place, over any list with size() and operator[].
    // Lists of zero or one element are left untouched (and draw nothing).
    template <class List>
    static void Shuffle(List& list) { Shuffle(list, rng); }

    template <class List>
    static void Shuffle(List& list, Rng& source) {
        std::size_t n = list.size();
        while (n > 1) {
            const auto k = static_cast<std::size_t>(source.Below(n));
            --n;
            using std::swap;
            swap(list[k], list[n]);
        }
    }
};

// Seeds every random source of the game from one number: the process-wide source and
// Utils::rng, each with its own stream. Used by --seed.
void SeedAll(std::uint64_t seed);

}  // namespace tw
