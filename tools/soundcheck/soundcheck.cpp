// tw-soundcheck OUT_DIR [RECIPE_DIR]
// Renders each recipe to OUT_DIR/<name>.wav and prints one line per sound: its length, peak,
// plain and A-weighted levels, share of bass, and its group with the level the mix plan
// (RECIPE_DIR/plan/mix.json) sets for that group. A line is flagged with "!" and the reason
// when the peak is above -6 dBFS, an end does not fade to silence, or the sound strays from
// the plan; the exit status is 1 when any recipe fails to read or is flagged.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include <fmt/format.h>

#include "platform/audio/Loudness.h"
#include "platform/audio/SoundRecipe.h"
#include "platform/audio/Wav.h"

namespace {

constexpr float kPeakLimitDb = -6.0f;
constexpr float kEdgeLimit = 0.01f;  // -40 dBFS: anything louder at an end is a click

std::string Problems(const tw::SoundRecipe& recipe, const tw::ClipStats& st, const tw::Loudness& loudness,
                     const tw::MixPlan& plan) {
    const bool music = recipe.kind == tw::SoundRecipe::Kind::music;
    std::string problems;
    const auto add = [&problems](const std::string& p) { problems += (problems.empty() ? "" : "; ") + p; };
    if (st.peakDb > kPeakLimitDb) add("peak above -6 dBFS");
    // A loop's ends meet each other, not silence.
    if (!music && (st.startLevel > kEdgeLimit || st.endLevel > kEdgeLimit)) add("an end clicks");
    if (const std::string off = tw::CheckAgainstPlan(plan, recipe.group, loudness, music); !off.empty()) add(off);
    return problems;
}

int Check(const std::filesystem::path& recipeDir, const std::filesystem::path& outDir) {
    std::string error;
    const auto plan = tw::ReadMixPlan(recipeDir / "plan" / "mix.json", &error);
    if (!plan) {
        std::printf("! %s\n", error.c_str());
        return 1;
    }
    int problems = 0;
    std::printf("%-16s %7s %8s %8s %8s %5s  %-10s %6s\n", "sound", "length", "peak", "rms", "level", "bass", "group",
                "plan");
    for (const std::string& name : tw::SoundRecipeNames(recipeDir)) {
        const auto recipe = tw::ReadSoundRecipeFile(recipeDir / (name + ".json"), &error);
        if (!recipe) {
            std::printf("! %s\n", error.c_str());
            ++problems;
            continue;
        }
        const tw::AudioClip clip = tw::Synthesize(*recipe);
        const tw::ClipStats st = tw::MeasureClip(clip);
        const tw::Loudness loudness = tw::MeasureLoudness(clip);
        const bool music = recipe->kind == tw::SoundRecipe::Kind::music;
        if (!tw::WriteWav(outDir / (name + ".wav"), clip, &error)) {
            std::printf("! %s\n", error.c_str());
            ++problems;
            continue;
        }
        const auto group = plan->groups.find(recipe->group);
        const std::string target = group == plan->groups.end() ? "-" : fmt::format("{:.0f}", group->second.level);
        const std::string off = Problems(*recipe, st, loudness, *plan);
        std::printf("%-16s %6.3fs %6.1fdB %6.1fdB %6.1fdBA %4.0f%%  %-10s %6s%s%s%s\n", name.c_str(), clip.length(),
                    st.peakDb, tw::GainToDb(st.rms), tw::MixLevel(loudness, music), loudness.lowShare * 100.0f,
                    recipe->group.empty() ? "-" : recipe->group.c_str(), target.c_str(), music ? " loop" : "",
                    off.empty() ? "" : "  ! ", off.c_str());
        if (!off.empty()) ++problems;
    }
    std::printf("level: A-weighted, of the loudest 100 ms (music: of the whole loop); bass: energy below 150 Hz\n");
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
