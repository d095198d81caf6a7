/*
 * Turns recipe JSON into a checked SoundRecipe. The text is first read into raw structs that
 * mirror the file; an effect's layers are then checked and copied, while a tune goes through
 * BuildMusic, which parses the note text, works out section lengths and resolves names. The first
 * problem stops the work and is reported with the path of the offending value. The synthesizer
 * relies on these checks: it looks up sections and instruments by name and divides by the tempo
 * without testing either again.
 */
#include "platform/audio/SoundRecipe.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <charconv>

#include "platform/json/Json.h"

namespace tw {

// An unknown name returns false and leaves `out` as it was.
bool ReadJsonEnum(std::string_view name, Wave& out) {
    static const std::pair<std::string_view, Wave> names[] = {
        {"sine", Wave::sine}, {"square", Wave::square}, {"triangle", Wave::triangle},
        {"saw", Wave::saw},   {"noise", Wave::noise}};
    for (const auto& [n, w] : names)
        if (n == name) {
            out = w;
            return true;
        }
    return false;
}

bool ReadJsonEnum(std::string_view name, Sweep& out) {
    if (name == "exp") out = Sweep::exp;
    else if (name == "linear") out = Sweep::linear;
    else return false;
    return true;
}

// Looks at everything defined, used or not: a panned track in a section that the form leaves out
// still makes the clip stereo.
bool SoundRecipe::Stereo() const {
    auto panned = [](const SynthLayer& l) { return l.pan != 0.0f; };
    if (std::any_of(layers.begin(), layers.end(), panned)) return true;
    for (const auto& [n, instrument] : instruments)
        if (std::any_of(instrument.layers.begin(), instrument.layers.end(), panned)) return true;
    for (const auto& [n, section] : sections)
        for (const MusicTrack& t : section.tracks)
            if (t.pan != 0.0f) return true;
    return false;
}

namespace {

// The file as written; notes stay text until the sections are built.
struct RawTrack {
    std::string instrument;
    float gain = 1.0f;
    float pan = 0.0f;
    std::vector<std::string> notes;
    template <class V>
    void Fields(V& v) {
        v("instrument", instrument);
        v("gain", gain);
        v("pan", pan);
        v("notes", notes);
    }
};

struct RawSection {
    // None means the length is worked out from the notes; BuildMusic rounds it up to whole bars.
    std::optional<int> bars;
    std::vector<RawTrack> tracks;
    template <class V>
    void Fields(V& v) {
        v("bars", bars);
        v("tracks", tracks);
    }
};

struct RawRecipe {
    // Kept as text so that ParseSoundRecipe can quote an unknown kind in its message.
    std::string kind = "effect";
    std::string group;
    float gain = 1.0f;
    std::optional<float> peakDb;
    std::uint32_t seed = 1;
    std::vector<SynthLayer> layers;
    float tempo = 100.0f;
    int beatsPerBar = 4;
    std::map<std::string, Instrument> instruments;
    std::map<std::string, RawSection> sections;
    std::vector<std::string> form;
    template <class V>
    void Fields(V& v) {
        v("kind", kind);
        v("group", group);
        v("gain", gain);
        v("peakDb", peakDb);
        v("seed", seed);
        v("layers", layers);
        v("tempo", tempo);
        v("beatsPerBar", beatsPerBar);
        v("instruments", instruments);
        v("sections", sections);
        v("form", form);
    }
};

// Returns false so that a check can report and leave in one statement. A null `error` drops the
// message.
bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// The same for functions returning an optional: nullopt_t converts to whichever optional type the
// caller returns.
std::nullopt_t Refuse(std::string* error, std::string message) {
    Fail(error, std::move(message));
    return std::nullopt;
}

// Values the reader accepts as numbers but the synthesizer cannot use.
bool CheckLayer(const SynthLayer& l, const std::string& path, bool inInstrument, std::string* error) {
    const Envelope& e = l.envelope;
    // An effect layer has no other source for its length. In an instrument 0 is valid and means
    // the voice follows the note's value. Writing the test as !(x > 0) refuses NaN as well.
    if (!inInstrument && !(l.length > 0.0f)) return Fail(error, path + ".length: must be above 0");
    if (inInstrument && l.length < 0.0f) return Fail(error, path + ".length: must not be negative");
    if (l.start < 0.0f) return Fail(error, path + ".start: must not be negative");
    // Noise may have a frequency of 0, which makes the synthesizer draw a fresh random value each
    // sample instead of holding one for a cycle. Instrument layers are let through because their
    // pitch comes from the note.
    if (l.wave != Wave::noise && !inInstrument && !(l.freq > 0.0f)) return Fail(error, path + ".freq: must be above 0");
    if (l.freq < 0.0f) return Fail(error, path + ".freq: must not be negative");
    // An exponential sweep multiplies by a ratio towards its target, so it can never reach 0.
    if (l.freqEnd && !(*l.freqEnd > 0.0f)) return Fail(error, path + ".freqEnd: must be above 0");
    if (!(l.ratio > 0.0f)) return Fail(error, path + ".ratio: must be above 0");
    if (l.duty <= 0.0f || l.duty >= 1.0f) return Fail(error, path + ".duty: must lie between 0 and 1");
    if (e.attack < 0.0f || e.decay < 0.0f || e.release < 0.0f)
        return Fail(error, path + ".envelope: times must not be negative");
    if (e.sustain < 0.0f || e.sustain > 1.0f) return Fail(error, path + ".envelope.sustain: must lie in 0..1");
    if (l.lowpass < 0.0f || (l.lowpassEnd && *l.lowpassEnd <= 0.0f))
        return Fail(error, path + ".lowpass: must be above 0 (or 0 for none)");
    if (l.pan < -1.0f || l.pan > 1.0f) return Fail(error, path + ".pan: must lie in -1..1");
    return true;
}

// The order matters: instruments are checked before the tracks that name them, and the form last,
// once the sections exist. On failure `out` may already hold some sections, so the caller must
// discard it, as ParseSoundRecipe does.
bool BuildMusic(const RawRecipe& raw, SoundRecipe& out, std::string* error) {
    if (!(raw.tempo > 0.0f)) return Fail(error, "tempo: must be above 0");
    if (raw.beatsPerBar <= 0) return Fail(error, "beatsPerBar: must be above 0");
    if (raw.form.empty()) return Fail(error, "form: a tune needs at least one section");
    for (const auto& [name, instrument] : raw.instruments) {
        if (instrument.layers.empty()) return Fail(error, "instruments." + name + ": has no layers");
        if (!(instrument.legato > 0.0f)) return Fail(error, "instruments." + name + ".legato: must be above 0");
        for (std::size_t i = 0; i < instrument.layers.size(); ++i)
            if (!CheckLayer(instrument.layers[i], "instruments." + name + ".layers[" + std::to_string(i) + "]", true, error))
                return false;
    }
    for (const auto& [name, rawSection] : raw.sections) {
        MusicSection section;
        double longest = 0.0;
        for (std::size_t i = 0; i < rawSection.tracks.size(); ++i) {
            const RawTrack& rt = rawSection.tracks[i];
            const std::string path = "sections." + name + ".tracks[" + std::to_string(i) + "]";
            if (!raw.instruments.count(rt.instrument))
                return Fail(error, path + ".instrument: no instrument named \"" + rt.instrument + "\"");
            std::string joined;
            // The space keeps the last note of one string apart from the first of the next. The
            // strings are only a way to split the text: beats count on across them, and none has
            // to fill exactly one bar.
            for (const std::string& bar : rt.notes) joined += bar + " ";
            std::string problem;
            auto notes = ParseNotes(joined, &problem);
            if (!notes) return Fail(error, path + ".notes: " + problem);
            // Rests produce no events, so a rest at the end of a track does not lengthen the
            // section; only `bars` can add silence there.
            for (const NoteEvent& n : *notes) longest = std::max(longest, n.beat + n.beats);
            section.tracks.push_back({rt.instrument, rt.gain, rt.pan, std::move(*notes)});
        }
        // With 4 beats to the bar, notes ending at beat 9 give 2.25, rounded up to 3 bars or 12
        // beats. The small subtraction stops a rounding error in summed note values, such as
        // 8.0000000001 beats, from adding an empty third bar.
        const double bars = rawSection.bars ? *rawSection.bars : std::ceil(longest / raw.beatsPerBar - 1e-9);
        section.beats = bars * raw.beatsPerBar;
        // Catches a section without notes or `bars`, and a `bars` of 0 or less. A silent section
        // is allowed when `bars` gives it a length.
        if (!(section.beats > 0.0)) return Fail(error, "sections." + name + ": is empty");
        if (longest > section.beats + 1e-9)
            return Fail(error, "sections." + name + ": notes run past its " + std::to_string(static_cast<int>(bars)) + " bars");
        out.sections.emplace(name, std::move(section));
    }
    // Sections may repeat in the form, and those it leaves out have still been checked above.
    for (const std::string& s : raw.form)
        if (!out.sections.count(s)) return Fail(error, "form: no section named \"" + s + "\"");
    out.tempo = raw.tempo;
    out.beatsPerBar = raw.beatsPerBar;
    out.instruments = raw.instruments;
    out.form = raw.form;
    return true;
}

// The casts are needed because isspace is undefined for negative char values, which bytes above
// 127 can be.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// The whole text must be a number: "0.5x" and an empty string are refused. from_chars ignores the
// locale, so the decimal sign is a point on every machine.
std::optional<double> ParseNumber(std::string_view s) {
    double value = 0.0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<float> NoteFrequency(std::string_view n) {
    // Semitones above C, since octave numbers change at C and not at A.
    static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (n.size() < 2) return std::nullopt;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(n[0])));
    if (letter < 'A' || letter > 'G') return std::nullopt;
    int semitone = kSemitone[letter - 'A'];
    n.remove_prefix(1);
    // Only the second character can be a flat, so "b3" is B3 while "bb3" is B flat 3.
    if (n[0] == '#' || n[0] == 'b') {
        semitone += n[0] == '#' ? 1 : -1;
        n.remove_prefix(1);
    }
    int octave = 0;
    const auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), octave);
    // Also refuses a name with no octave, such as "A#", where no digits are left to read.
    if (ec != std::errc() || end != n.data() + n.size() || octave < 0 || octave > 9) return std::nullopt;
    // A4 gives 12 * 5 + 9 = 69, the 440 Hz reference, and C4 gives 60. An accidental may cross the
    // octave: Cb4 is 60 - 1 = 59, the same pitch as B3.
    const int midi = 12 * (octave + 1) + semitone;
    return static_cast<float>(440.0 * std::pow(2.0, (midi - 69) / 12.0));
}

// A running beat places the notes one after another: in "C4:1 r:0.5 E4" the E4 starts at beat 1.5.
// Empty text gives an empty list, not an error.
std::optional<std::vector<NoteEvent>> ParseNotes(std::string_view text, std::string* error) {
    std::vector<NoteEvent> events;
    double beat = 0.0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Bar lines separate tokens just as blanks do and are not checked against the beat count.
        // Trim removes other whitespace, such as a carriage return.
        const std::size_t end = std::min(text.find_first_of(" \t\n|", pos), text.size());
        const std::string_view token = Trim(text.substr(pos, end - pos));
        pos = end + 1;
        if (token.empty()) continue;
        // PITCHES[:BEATS][@VELOCITY]
        std::string_view pitches = token;
        double beats = 1.0;
        float velocity = 1.0f;
        if (const auto at = pitches.find('@'); at != std::string_view::npos) {
            const auto v = ParseNumber(pitches.substr(at + 1));
            if (!v || *v < 0.0 || *v > 1.0) return Refuse(error, "bad velocity in \"" + std::string(token) + "\"");
            velocity = static_cast<float>(*v);
            pitches = pitches.substr(0, at);
        }
        if (const auto colon = pitches.find(':'); colon != std::string_view::npos) {
            const auto b = ParseNumber(pitches.substr(colon + 1));
            if (!b || !(*b > 0.0)) return Refuse(error, "bad note value in \"" + std::string(token) + "\"");
            beats = *b;
            pitches = pitches.substr(0, colon);
        }
        NoteEvent ev{beat, beats, {}, velocity};
        if (pitches != "r") {
            std::size_t p = 0;
            // The <= gives an empty last piece its turn, so "C4+" and a token without a pitch,
            // such as ":2", are refused instead of passing as a shorter or empty chord.
            while (p <= pitches.size()) {
                const std::size_t plus = std::min(pitches.find('+', p), pitches.size());
                const auto f = NoteFrequency(pitches.substr(p, plus - p));
                if (!f) return Refuse(error, "bad note \"" + std::string(token) + "\"");
                ev.freqs.push_back(*f);
                p = plus + 1;
            }
            events.push_back(std::move(ev));
        }
        // Rests advance the beat too, which is their whole effect.
        beat += beats;
    }
    return events;
}

std::optional<SoundRecipe> ParseSoundRecipe(std::string_view jsonText, std::string name, std::string* error) {
    RawRecipe raw;
    if (!ReadJson(jsonText, raw, error)) return std::nullopt;
    SoundRecipe out;
    out.name = std::move(name);
    out.gain = raw.gain;
    out.group = raw.group;
    out.peakDb = raw.peakDb;
    out.seed = raw.seed;
    // 0 dB is full scale, so a higher peak would clip.
    if (raw.peakDb && *raw.peakDb > 0.0f) return Refuse(error, "peakDb: must not be above 0");
    if (raw.kind == "effect") {
        out.kind = SoundRecipe::Kind::effect;
        if (raw.layers.empty()) return Refuse(error, "layers: a sound needs at least one layer");
        for (std::size_t i = 0; i < raw.layers.size(); ++i)
            if (!CheckLayer(raw.layers[i], "layers[" + std::to_string(i) + "]", false, error)) return std::nullopt;
        out.layers = raw.layers;
    } else if (raw.kind == "music") {
        out.kind = SoundRecipe::Kind::music;
        if (!BuildMusic(raw, out, error)) return std::nullopt;
    } else {
        return Refuse(error, "kind: expected \"effect\" or \"music\", got \"" + raw.kind + "\"");
    }
    return out;
}

std::optional<SoundRecipe> ReadSoundRecipeFile(const std::filesystem::path& file, std::string* error) {
    std::string text, problem;
    if (!json_detail::ReadTextFile(file, text, problem)) {
        if (error) *error = file.string() + ": " + problem;
        return std::nullopt;
    }
    // The recipe takes its name from the file, not from the JSON. Problems are collected in a
    // local string so the path can be put in front, and so `error` may be null.
    auto recipe = ParseSoundRecipe(text, file.stem().string(), &problem);
    if (!recipe && error) *error = file.string() + ": " + problem;
    return recipe;
}

std::vector<std::string> SoundRecipeNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // The error code keeps a missing folder from throwing; the result is then an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec) && entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    // Directory order is unspecified, so sorting makes the list the same on each machine.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace tw
