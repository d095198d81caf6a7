#include "platform/random/Utils.h"

namespace tw {

Rng Utils::rng;

void SeedAll(std::uint64_t seed) {
    Random::Seed(seed);
    // A different stream for the shuffles: the same seed in both would make them mirror
    // the path's draws.
    Utils::rng.Seed(seed ^ 0x5DEECE66DA3B9F21ull);
}

}  // namespace tw
