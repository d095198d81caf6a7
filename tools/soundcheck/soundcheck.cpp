// tw-soundcheck OUT_DIR [RECIPE_DIR]
// Renders each recipe to OUT_DIR/<name>.wav and prints one line per sound. A line is
// flagged with "!" when the peak is above -6 dBFS or an end does not fade to silence; the
// exit status is 1 when any recipe fails to read or is flagged.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/audio/SoundRecipe.h"
#include "platform/audio/Wav.h"

namespace {

constexpr float kPeakLimitDb = -6.0f;
constexpr float kEdgeLimit = 0.01f;  // -40 dBFS: anything louder at an end is a click

int Check(const std::filesystem::path& recipeDir, const std::filesystem::path& outDir) {
    int problems = 0;
    std::printf("%-16s %7s %8s %8s %8s %8s\n", "sound", "length", "peak", "rms", "dc", "ends");
    for (const std::string& name : tw::SoundRecipeNames(recipeDir)) {
        std::string error;
        const auto recipe = tw::ReadSoundRecipeFile(recipeDir / (name + ".json"), &error);
        if (!recipe) {
            std::printf("! %s\n", error.c_str());
            ++problems;
            continue;
        }
        const tw::AudioClip clip = tw::Synthesize(*recipe);
        const tw::ClipStats st = tw::MeasureClip(clip);
        const bool music = recipe->kind == tw::SoundRecipe::Kind::music;
        // A loop's ends meet each other, not silence.
        const bool loud = st.peakDb > kPeakLimitDb;
        const bool clicks = !music && (st.startLevel > kEdgeLimit || st.endLevel > kEdgeLimit);
        if (!tw::WriteWav(outDir / (name + ".wav"), clip, &error)) {
            std::printf("! %s\n", error.c_str());
            ++problems;
            continue;
        }
        std::printf("%-16s %6.3fs %6.1fdB %6.1fdB %8.5f %8.4f%s%s%s\n", name.c_str(), clip.length(), st.peakDb,
                    tw::GainToDb(st.rms), st.dcOffset, std::max(st.startLevel, st.endLevel),
                    clip.channels == 2 ? " stereo" : "", music ? " loop" : "", loud || clicks ? "  !" : "");
        if (loud || clicks) ++problems;
    }
    return problems == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: tw-soundcheck OUT_DIR [RECIPE_DIR]\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const std::filesystem::path recipes = argc == 3 ? argv[2] : std::filesystem::path(TW_SOURCE_ASSETS) / "sounds";
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "tw-soundcheck: cannot make %s: %s\n", out.string().c_str(), ec.message().c_str());
        return 2;
    }
    return Check(recipes, out);
}
