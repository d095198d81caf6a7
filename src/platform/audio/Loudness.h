#pragma once
// How loud a clip sounds rather than how high its peak is: levels weighted by the ear's
// sensitivity (the A curve, so a rumble counts for little and a 2-4 kHz chirp for a lot),
// and how much of the energy sits in the bass that small speakers cannot play.
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/audio/AudioClip.h"

namespace tw {

struct Loudness {
    float loudestDbA = -200.0f;  // A-weighted level of the loudest 100 ms, dB below full scale
    float averageDbA = -200.0f;  // A-weighted level over the whole clip
    float lowShare = 0.0f;       // share of the energy below 150 Hz, 0..1
};

Loudness MeasureLoudness(const AudioClip& clip);

// The A-weighted level of the loudest 100 ms for an effect, of the whole loop for music:
// the one figure the mix plan sets.
float MixLevel(const Loudness& loudness, bool music);

// The loudness plan of the sound set: a level for each part of the mix (steps, pickups,
// hazards, ...) and how much bass any sound may lean on.
struct MixGroup {
    float level = -24.0f;    // the group's MixLevel, dB(A) below full scale
    float tolerance = 2.0f;  // how far a sound may stray from it, dB

    template <class V>
    void Fields(V& v) {
        v("level", level);
        v("tolerance", tolerance);
    }
};

struct MixPlan {
    float bassShareLimit = 0.5f;  // no effect keeps more of its energy below 150 Hz than this
    std::map<std::string, MixGroup> groups;

    template <class V>
    void Fields(V& v) {
        v("bassShareLimit", bassShareLimit);
        v("groups", groups);
    }
};

std::optional<MixPlan> ReadMixPlan(const std::filesystem::path& file, std::string* error);

// What a sound does against the plan: empty when it keeps to it, else the reason.
std::string CheckAgainstPlan(const MixPlan& plan, const std::string& group, const Loudness& loudness, bool music);

}  // namespace tw
