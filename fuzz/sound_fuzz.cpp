// The sound recipes the mixer synthesises its effects and music from (assets/sounds/*.json).
#include <string>

#include "FuzzSupport.h"
#include "platform/audio/SoundRecipe.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto recipe = tw::ParseSoundRecipe(tw::fuzz::Text(data, size), "fuzz", &error);
    if (!recipe) return 0;
    (void)tw::DescribeClip(*recipe);
    (void)tw::Synthesize(*recipe);
    return 0;
}
