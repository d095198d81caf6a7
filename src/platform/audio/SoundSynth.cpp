// The synthesizer behind sound recipes: a few band-limited oscillators, ADSR envelopes and
// a gentle two-pole low-pass, mixed into a clip. Everything is deterministic: the same
// recipe renders the same samples on every machine and every run.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/audio/SoundRecipe.h"

namespace tw {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kRate = kAudioSampleRate;
// Every voice starts from and returns to silence, so no clip ever clicks.
constexpr double kMinAttack = 0.001;
constexpr double kMinRelease = 0.005;

struct Noise {
    std::uint32_t state;
    explicit Noise(std::uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }
};

// Smooths the step of a naive saw or square at the phase wrap (polyBLEP).
double Blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

struct Voice {
    const SynthLayer* layer = nullptr;
    double freq = 440.0;     // at the start
    double freqEnd = 440.0;  // at the end of the voice
    double gate = 0.1;       // seconds the key is held; the release follows
    double release = 0.05;   // seconds from the key's release to silence
    double length = 0.15;    // seconds in all: gate + release
    std::uint32_t seed = 1;
};

// Level while the key is held, `x` seconds after it went down.
double HeldLevel(const Envelope& e, double attack, double x) {
    if (x < attack) return x / attack;
    x -= attack;
    if (x < e.decay) return 1.0 - (1.0 - e.sustain) * (x / e.decay);
    return e.sustain;
}

double EnvelopeAt(const Envelope& e, double attack, double release, double t, double gate) {
    if (t < gate) return HeldLevel(e, attack, t);
    const double x = (t - gate) / release;
    if (x >= 1.0) return 0.0;
    return HeldLevel(e, attack, gate) * (1.0 - x) * (1.0 - x);
}

double Interpolate(double from, double to, double f, Sweep sweep) {
    if (from == to) return from;
    if (sweep == Sweep::linear || from <= 0.0 || to <= 0.0) return from + (to - from) * f;
    return from * std::pow(to / from, f);
}

// sin(2 pi phase) for phase in [0, 1), to about -100 dB: the music renders thousands of
// voices, and this is most of the work.
double Sine(double phase) {
    double t = phase - std::floor(phase + 0.5);  // -0.5 .. 0.5
    if (t > 0.25) t = 0.5 - t;
    else if (t < -0.25) t = -0.5 - t;
    const double x = kTwoPi * t;
    const double x2 = x * x;
    return x * (1.0 + x2 * (-1.0 / 6 + x2 * (1.0 / 120 + x2 * (-1.0 / 5040 + x2 * (1.0 / 362880)))));
}

// How long a voice is worth rendering: a voice that decays to a sustain of 0 is silent
// from then on, whatever the note's value.
double AudibleLength(const Voice& v, double attack) {
    const Envelope& e = v.layer->envelope;
    if (e.sustain > 0.0f) return v.length;
    return std::min(v.length, attack + e.decay);
}

std::vector<float> RenderVoice(const Voice& v) {
    const SynthLayer& l = *v.layer;
    const double attack = std::max<double>(l.envelope.attack, kMinAttack);
    const double release = v.release;
    const auto frames = static_cast<std::size_t>(std::ceil(AudibleLength(v, attack) * kRate));
    std::vector<float> out(frames);
    const double cutoffFrom = l.lowpass;
    const double cutoffTo = l.lowpassEnd ? *l.lowpassEnd : l.lowpass;
    const bool sweeping = v.freq != v.freqEnd;
    const bool vibrato = l.vibratoDepth != 0.0f && l.vibratoRate > 0.0f;
    Noise noise(v.seed);
    double phase = l.wave == Wave::saw ? 0.5 : 0.0;  // every wave starts at 0
    float held = noise.Next();
    double lp1 = 0.0, lp2 = 0.0, coefficient = 1.0;
    // The sweep moves the pitch by the same step (linear) or ratio (exp) every frame.
    const double sweepFrames = std::max(1.0, v.length * kRate);
    const bool expSweep = l.sweep == Sweep::exp && v.freq > 0.0 && v.freqEnd > 0.0;
    const double sweepStep = !sweeping ? 0.0
                             : expSweep ? std::pow(v.freqEnd / v.freq, 1.0 / sweepFrames)
                                        : (v.freqEnd - v.freq) / sweepFrames;
    const auto sweepEnd = static_cast<std::size_t>(sweepFrames);
    double f = v.freq;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const bool block = (i & 31) == 0;  // the filter's cutoff is refreshed every 32 frames
        if (sweeping && i > 0 && i <= sweepEnd) f = expSweep ? f * sweepStep : f + sweepStep;
        double fi = f;
        if (vibrato) fi *= std::exp2(l.vibratoDepth / 12.0 * Sine(std::fmod(l.vibratoRate * t, 1.0)));
        const double dt = std::clamp(fi / kRate, 0.0, 0.5);
        double s = 0.0;
        switch (l.wave) {
            case Wave::sine: s = Sine(phase); break;
            case Wave::triangle: s = 4.0 * std::fabs((phase < 0.25 ? phase + 0.75 : phase - 0.25) - 0.5) - 1.0; break;
            case Wave::saw: s = 2.0 * phase - 1.0 - Blep(phase, dt); break;
            case Wave::square: {
                // Centred, so a narrow pulse carries no DC offset.
                const double fall = phase + 1.0 - l.duty;
                s = (phase < l.duty ? 1.0 : -1.0) + Blep(phase, dt) - Blep(fall >= 1.0 ? fall - 1.0 : fall, dt) -
                    (2.0 * l.duty - 1.0);
                break;
            }
            case Wave::noise: s = fi > 0.0 ? held : noise.Next(); break;
        }
        phase += dt;
        if (phase >= 1.0) {
            phase -= 1.0;
            held = noise.Next();
        }
        if (cutoffFrom > 0.0) {
            if (block) {
                const double progress = std::min(1.0, t / v.length);
                const double fc = std::min(Interpolate(cutoffFrom, cutoffTo, progress, Sweep::exp), kRate * 0.45);
                coefficient = 1.0 - std::exp(-kTwoPi * fc / kRate);
            }
            lp1 += coefficient * (s - lp1);
            lp2 += coefficient * (lp1 - lp2);
            s = lp2;
        }
        out[i] = static_cast<float>(s * EnvelopeAt(l.envelope, attack, release, t, v.gate) * l.gain);
    }
    return out;
}

// Equal-power pan gains for (left, right); a mono mix takes the plain level.
std::pair<float, float> PanGains(float pan) {
    const double angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * kTwoPi / 8.0;
    return {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
}

// Adds a voice into an interleaved buffer at `startFrame`; with `wrap` the frames past the
// end continue at the buffer's start (a loop's tails).
void MixInto(std::vector<float>& buffer, int channels, std::size_t startFrame, const std::vector<float>& voice,
             float level, float pan, bool wrap) {
    const std::size_t total = buffer.size() / static_cast<std::size_t>(channels);
    if (total == 0) return;
    const auto [left, right] = PanGains(pan);
    for (std::size_t i = 0; i < voice.size(); ++i) {
        std::size_t frame = startFrame + i;
        if (frame >= total) {
            if (!wrap) break;
            frame %= total;
        }
        const float s = voice[i] * level;
        if (channels == 1) {
            buffer[frame] += s;
        } else {
            buffer[2 * frame] += s * left;
            buffer[2 * frame + 1] += s * right;
        }
    }
}

Voice EffectVoice(const SynthLayer& l, std::uint32_t seed) {
    Voice v;
    v.layer = &l;
    v.freq = l.freq * std::pow(2.0, l.detune / 1200.0);
    v.freqEnd = l.freqEnd ? *l.freqEnd * std::pow(2.0, l.detune / 1200.0) : v.freq;
    v.length = l.length;
    // A release longer than the layer would leave nothing held: keep half for the rest.
    v.release = std::min<double>(std::max<double>(l.envelope.release, kMinRelease), l.length * 0.5);
    v.gate = l.length - v.release;
    v.seed = seed;
    return v;
}

std::size_t BeatFrame(const SoundRecipe& r, double beat) {
    return static_cast<std::size_t>(std::llround(beat * r.SecondsPerBeat() * kRate));
}

// Frames of the rendered clip: up to the end of the last layer, or the whole loop.
std::size_t ClipFrames(const SoundRecipe& r) {
    if (r.kind == SoundRecipe::Kind::music) {
        double totalBeats = 0.0;
        for (const std::string& s : r.form) totalBeats += r.sections.at(s).beats;
        return BeatFrame(r, totalBeats);
    }
    double end = 0.0;
    for (const SynthLayer& l : r.layers) end = std::max(end, static_cast<double>(l.start) + l.length);
    return static_cast<std::size_t>(std::ceil(end * kRate));
}

void RenderEffect(const SoundRecipe& r, std::vector<float>& buffer, int channels) {
    buffer.assign(ClipFrames(r) * static_cast<std::size_t>(channels), 0.0f);
    for (std::size_t i = 0; i < r.layers.size(); ++i) {
        const SynthLayer& l = r.layers[i];
        const std::vector<float> voice = RenderVoice(EffectVoice(l, r.seed + static_cast<std::uint32_t>(i) * 7919u));
        MixInto(buffer, channels, static_cast<std::size_t>(std::llround(l.start * kRate)), voice, 1.0f, l.pan, false);
    }
}

void RenderMusic(const SoundRecipe& r, std::vector<float>& buffer, int channels) {
    const double spb = r.SecondsPerBeat();
    buffer.assign(ClipFrames(r) * static_cast<std::size_t>(channels), 0.0f);
    std::uint32_t seed = r.seed;
    double sectionStart = 0.0;
    for (const std::string& name : r.form) {
        const MusicSection& section = r.sections.at(name);
        for (const MusicTrack& track : section.tracks) {
            const Instrument& instrument = r.instruments.at(track.instrument);
            for (const NoteEvent& note : track.notes) {
                for (const float noteFreq : note.freqs) {
                    for (const SynthLayer& l : instrument.layers) {
                        Voice v;
                        v.layer = &l;
                        if (l.wave == Wave::noise) {
                            // Noise has no pitch to follow: it keeps its own grain.
                            v.freq = l.freq;
                            v.freqEnd = l.freqEnd.value_or(l.freq);
                        } else {
                            const double tuned = noteFreq * l.ratio * std::pow(2.0, l.detune / 1200.0);
                            v.freq = tuned;
                            v.freqEnd = l.freqEnd ? noteFreq * *l.freqEnd * std::pow(2.0, l.detune / 1200.0) : tuned;
                        }
                        v.release = std::max<double>(l.envelope.release, kMinRelease);
                        if (l.length > 0.0f) v.release = std::min<double>(v.release, l.length * 0.5);
                        v.gate = l.length > 0.0f ? l.length - v.release : note.beats * spb * instrument.legato;
                        v.length = v.gate + v.release;
                        v.seed = seed++;
                        const float level = instrument.gain * track.gain * note.velocity;
                        MixInto(buffer, channels, BeatFrame(r, sectionStart + note.beat), RenderVoice(v), level,
                                std::clamp(track.pan + l.pan, -1.0f, 1.0f), true);
                    }
                }
            }
        }
        sectionStart += section.beats;
    }
}

}  // namespace

AudioClip Synthesize(const SoundRecipe& recipe) {
    const int channels = recipe.Stereo() ? 2 : 1;
    std::vector<float> buffer;
    if (recipe.kind == SoundRecipe::Kind::music) RenderMusic(recipe, buffer, channels);
    else RenderEffect(recipe, buffer, channels);
    float peak = 0.0f;
    for (float& s : buffer) {
        s *= recipe.gain;
        peak = std::max(peak, std::fabs(s));
    }
    if (recipe.peakDb && peak > 0.0f) {
        const float scale = DbToGain(*recipe.peakDb) / peak;
        for (float& s : buffer) s *= scale;
    }
    return AudioClip(recipe.name, channels, std::move(buffer));
}

AudioClip DescribeClip(const SoundRecipe& recipe) {
    AudioClip clip(recipe.name, recipe.Stereo() ? 2 : 1, {});
    clip.unrenderedFrames = ClipFrames(recipe);
    return clip;
}

}  // namespace tw
