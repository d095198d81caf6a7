// The sounds that ship with the game, checked the way a careful listener would: every
// sound the game asks for exists, nothing clips or clicks, short sounds are short, and
// the music loops without a seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "platform/audio/Loudness.h"
#include "platform/audio/SoundRecipe.h"

namespace tw {
namespace {

const std::filesystem::path kSounds = std::filesystem::path(TW_TEST_SOURCE_DIR) / "assets" / "sounds";

constexpr float kPeakLimitDb = -6.0f;

SoundRecipe Read(const std::string& name) {
    std::string error;
    auto recipe = ReadSoundRecipeFile(kSounds / (name + ".json"), &error);
    EXPECT_TRUE(recipe) << error;
    return recipe ? *recipe : SoundRecipe{};
}

TEST(ShippedSoundsTest, EverySoundTheGameNamesHasARecipe) {
    const auto names = SoundRecipeNames(kSounds);
    for (const char* needed :
         {"score", "damage_8bit", "sizzling", "gameover", "coin2", "tone", "vendingmachine", "new", "duplicate", "pop",
          "footstep", "slide", "jump", "coin", "heart", "gem", "thornfloor", "jawmachine", "tombstone", "enemy_hit",
          "enemy_die", "enemy_attack", "music_main"})
        EXPECT_TRUE(std::find(names.begin(), names.end(), needed) != names.end()) << needed;
}

TEST(ShippedSoundsTest, EffectsAreShortSoftAndClickFree) {
    // Sounds heard many times a run stay very short.
    const auto limitFor = [](const std::string& name) {
        if (name == "footstep" || name == "pop") return 0.2f;
        if (name == "jump" || name == "tone" || name == "thornfloor" || name == "enemy_hit") return 0.25f;
        return 1.5f;
    };
    int effects = 0;
    for (const std::string& name : SoundRecipeNames(kSounds)) {
        const SoundRecipe recipe = Read(name);
        if (recipe.kind != SoundRecipe::Kind::effect) continue;
        ++effects;
        const AudioClip clip = Synthesize(recipe);
        const ClipStats st = MeasureClip(clip);
        EXPECT_EQ(clip.name, name);
        // Headless runs time sounds by the unrendered clip: it must last just as long.
        EXPECT_EQ(DescribeClip(recipe).frames(), clip.frames()) << name;
        EXPECT_LT(clip.length(), limitFor(name)) << name;
        EXPECT_LE(st.peakDb, kPeakLimitDb) << name;
        EXPECT_GT(st.peakDb, -30.0f) << name << " is too quiet to hear";
        EXPECT_LT(st.startLevel, 0.001f) << name << " starts with a click";
        EXPECT_LT(st.endLevel, 0.01f) << name << " does not fade out";
        EXPECT_LT(std::fabs(st.dcOffset), 0.005f) << name;
    }
    EXPECT_GT(effects, 0);
}

TEST(ShippedSoundsTest, MusicIsALongSoftSeamlessLoop) {
    const SoundRecipe recipe = Read("music_main");
    ASSERT_EQ(recipe.kind, SoundRecipe::Kind::music);
    EXPECT_GE(recipe.form.size(), 4u);
    EXPECT_GE(recipe.sections.size(), 3u);
    const AudioClip clip = Synthesize(recipe);
    const ClipStats st = MeasureClip(clip);
    EXPECT_EQ(DescribeClip(recipe).frames(), clip.frames());
    EXPECT_GT(clip.length(), 60.0f);
    EXPECT_LE(st.peakDb, kPeakLimitDb);
    EXPECT_LT(std::fabs(st.dcOffset), 0.005f);

    // Played in a loop, the jump from the last frame to the first is no larger than the
    // ordinary steps between neighbouring frames inside the tune.
    const auto ch = static_cast<std::size_t>(clip.channels);
    const std::size_t frames = clip.frames();
    float steepest = 0.0f;
    for (std::size_t i = ch; i < clip.samples.size(); ++i)
        steepest = std::max(steepest, std::fabs(clip.samples[i] - clip.samples[i - ch]));
    for (std::size_t c = 0; c < ch; ++c) {
        const float seam = std::fabs(clip.samples[c] - clip.samples[(frames - 1) * ch + c]);
        EXPECT_LE(seam, steepest * 0.5f) << "channel " << c;
    }

    // No bar falls silent: the tune carries on through every section.
    const auto bar = static_cast<std::size_t>(recipe.SecondsPerBeat() * recipe.beatsPerBar * kAudioSampleRate);
    for (std::size_t start = 0; start + bar <= frames; start += bar) {
        double sum = 0.0;
        for (std::size_t i = start * ch; i < (start + bar) * ch; ++i) sum += static_cast<double>(clip.samples[i]) * clip.samples[i];
        EXPECT_GT(std::sqrt(sum / static_cast<double>(bar * ch)), 0.01) << "bar starting at frame " << start;
    }
}

TEST(ShippedSoundsTest, EverySoundKeepsToTheLoudnessPlan) {
    std::string error;
    const auto plan = ReadMixPlan(kSounds / "plan" / "mix.json", &error);
    ASSERT_TRUE(plan) << error;
    // The order of the parts of the mix that players rely on: steps under everything,
    // hazards and deaths over the rewards.
    const auto level = [&](const char* group) { return plan->groups.at(group).level; };
    EXPECT_LT(level("steps"), level("pickups"));
    EXPECT_LT(level("pickups"), level("hazards"));
    EXPECT_LT(level("hazards"), level("deaths"));
    for (const std::string& name : SoundRecipeNames(kSounds)) {
        const SoundRecipe recipe = Read(name);
        const Loudness loudness = MeasureLoudness(Synthesize(recipe));
        EXPECT_EQ(CheckAgainstPlan(*plan, recipe.group, loudness, recipe.kind == SoundRecipe::Kind::music), "") << name;
    }
}

}  // namespace
}  // namespace tw
