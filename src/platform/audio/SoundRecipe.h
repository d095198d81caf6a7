#pragma once
// Sounds are data: each is a small JSON recipe under assets/sounds/ that the synthesizer
// renders into a clip when it is first loaded (the format is described in
// assets/sounds/README.md). Two kinds:
//   effect  layers of oscillators, each with its own pitch sweep, envelope and low-pass;
//   music   a looping tune: sections of note tracks played by named instruments.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace tw {

enum class Wave { sine, square, triangle, saw, noise };
enum class Sweep { exp, linear };
bool ReadJsonEnum(std::string_view name, Wave& out);
bool ReadJsonEnum(std::string_view name, Sweep& out);

struct Envelope {
    float attack = 0.005f;   // seconds from silence to full level
    float decay = 0.05f;     // seconds from full level down to sustain
    float sustain = 0.6f;    // level held while the note is held, 0..1
    float release = 0.05f;   // seconds from the held level down to silence

    template <class V>
    void Fields(V& v) {
        v("attack", attack);
        v("decay", decay);
        v("sustain", sustain);
        v("release", release);
    }
};

// One oscillator voice. In an effect `freq` is in hertz and the layer sounds from `start`
// for `length` seconds (release included). In an instrument the note gives the pitch and
// the length: `ratio` multiplies the note's frequency, and `length`, when above 0, fixes
// the voice's length whatever the note's value (a pluck that rings on).
struct SynthLayer {
    Wave wave = Wave::sine;
    float start = 0.0f;
    float length = 0.0f;
    float freq = 440.0f;
    std::optional<float> freqEnd;   // sweep target; none holds the pitch
    Sweep sweep = Sweep::exp;
    float ratio = 1.0f;
    float detune = 0.0f;            // cents
    float duty = 0.5f;              // square waves: share of the cycle spent high
    float vibratoRate = 0.0f;       // hertz
    float vibratoDepth = 0.0f;      // semitones
    Envelope envelope;
    float lowpass = 0.0f;           // cutoff in hertz; 0 leaves the layer unfiltered
    std::optional<float> lowpassEnd;
    float gain = 1.0f;
    float pan = 0.0f;               // -1 left .. 1 right; any pan makes the clip stereo

    template <class V>
    void Fields(V& v) {
        v("wave", wave);
        v("start", start);
        v("length", length);
        v("freq", freq);
        v("freqEnd", freqEnd);
        v("sweep", sweep);
        v("ratio", ratio);
        v("detune", detune);
        v("duty", duty);
        v("vibratoRate", vibratoRate);
        v("vibratoDepth", vibratoDepth);
        v("envelope", envelope);
        v("lowpass", lowpass);
        v("lowpassEnd", lowpassEnd);
        v("gain", gain);
        v("pan", pan);
    }
};

struct Instrument {
    float gain = 1.0f;
    float legato = 1.0f;            // share of a note's value that the key is held
    std::vector<SynthLayer> layers;

    template <class V>
    void Fields(V& v) {
        v("gain", gain);
        v("legato", legato);
        v("layers", layers);
    }
};

struct NoteEvent {
    double beat = 0.0;              // start, in beats from the section's start
    double beats = 1.0;             // value, in beats
    std::vector<float> freqs;       // one per chord note
    float velocity = 1.0f;
};

struct MusicTrack {
    std::string instrument;
    float gain = 1.0f;
    float pan = 0.0f;
    std::vector<NoteEvent> notes;
};

struct MusicSection {
    double beats = 0.0;
    std::vector<MusicTrack> tracks;
};

struct SoundRecipe {
    enum class Kind { effect, music };

    std::string name;
    Kind kind = Kind::effect;
    std::string group;              // the part of the mix the sound belongs to (steps, pickups, ...)
    float gain = 1.0f;
    std::optional<float> peakDb;    // when set the rendered clip is scaled to this peak
    std::uint32_t seed = 1;         // noise is the same on every render

    std::vector<SynthLayer> layers;                  // effect

    float tempo = 100.0f;                            // music: beats per minute
    int beatsPerBar = 4;
    std::map<std::string, Instrument> instruments;
    std::map<std::string, MusicSection> sections;
    std::vector<std::string> form;                   // section names in playing order

    bool Stereo() const;
    double SecondsPerBeat() const { return 60.0 / tempo; }
};

// Reads a recipe; on a problem returns none and says what and where in `error`.
std::optional<SoundRecipe> ParseSoundRecipe(std::string_view jsonText, std::string name, std::string* error);
std::optional<SoundRecipe> ReadSoundRecipeFile(const std::filesystem::path& file, std::string* error);

// Renders a recipe. Effects end when their last layer does; music is one whole loop whose
// end joins its start without a seam (tails that run past the end sound at the start).
AudioClip Synthesize(const SoundRecipe& recipe);
// What the game plays: an effect rendered as Synthesize does; music as a stream that makes
// the same samples as they are heard (after one pass through the loop for its peak), so a
// tune of minutes costs kilobytes.
AudioClip SynthesizeStreaming(const SoundRecipe& recipe);
// The clip Synthesize would make, its length and channels only, without the work of
// rendering: what silent output needs.
AudioClip DescribeClip(const SoundRecipe& recipe);

// "C4" -> 261.63 Hz, "A#3", "Bb5"; none for anything else.
std::optional<float> NoteFrequency(std::string_view noteName);
// Parses a track's notes: "E5:1 G5:0.5@0.8 r:1 C4+E4+G4:2"; "|" may separate bars.
std::optional<std::vector<NoteEvent>> ParseNotes(std::string_view text, std::string* error);

// The recipe names of a folder (file names without ".json"), sorted.
std::vector<std::string> SoundRecipeNames(const std::filesystem::path& folder);

}  // namespace tw
