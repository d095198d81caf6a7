// The synthesizer behind sound recipes: a few band-limited oscillators, ADSR envelopes and
// a gentle two-pole low-pass, mixed into a clip. Everything is deterministic: the same
// recipe renders the same samples on every machine and every run.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <tuple>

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

// One voice as it sounds, a sample at a time: the effects render it whole, the music a
// block at a time as the output pulls it.
class VoiceState {
public:
    explicit VoiceState(const Voice& v)
        : layer_(v.layer),
          attack_(std::max<double>(v.layer->envelope.attack, kMinAttack)),
          release_(v.release),
          gate_(v.gate),
          length_(v.length),
          frames_(static_cast<std::size_t>(std::ceil(AudibleLength(v, attack_) * kRate))),
          cutoffFrom_(v.layer->lowpass),
          cutoffTo_(v.layer->lowpassEnd ? *v.layer->lowpassEnd : v.layer->lowpass),
          sweeping_(v.freq != v.freqEnd),
          vibrato_(v.layer->vibratoDepth != 0.0f && v.layer->vibratoRate > 0.0f),
          noise_(v.seed),
          phase_(v.layer->wave == Wave::saw ? 0.5 : 0.0),  // every wave starts at 0
          held_(noise_.Next()),
          f_(v.freq) {
        // The sweep moves the pitch by the same step (linear) or ratio (exp) every frame.
        const double sweepFrames = std::max(1.0, v.length * kRate);
        const bool expSweep = layer_->sweep == Sweep::exp && v.freq > 0.0 && v.freqEnd > 0.0;
        expSweep_ = expSweep;
        sweepStep_ = !sweeping_ ? 0.0
                     : expSweep ? std::pow(v.freqEnd / v.freq, 1.0 / sweepFrames)
                                : (v.freqEnd - v.freq) / sweepFrames;
        sweepEnd_ = static_cast<std::size_t>(sweepFrames);
    }

    std::size_t frames() const { return frames_; }
    bool done() const { return i_ >= frames_; }

    float Next() {
        const SynthLayer& l = *layer_;
        const std::size_t i = i_++;
        const double t = static_cast<double>(i) / kRate;
        const bool block = (i & 31) == 0;  // the filter's cutoff is refreshed every 32 frames
        if (sweeping_ && i > 0 && i <= sweepEnd_) f_ = expSweep_ ? f_ * sweepStep_ : f_ + sweepStep_;
        double fi = f_;
        if (vibrato_) fi *= std::exp2(l.vibratoDepth / 12.0 * Sine(std::fmod(l.vibratoRate * t, 1.0)));
        const double dt = std::clamp(fi / kRate, 0.0, 0.5);
        double s = 0.0;
        switch (l.wave) {
            case Wave::sine: s = Sine(phase_); break;
            case Wave::triangle: s = 4.0 * std::fabs((phase_ < 0.25 ? phase_ + 0.75 : phase_ - 0.25) - 0.5) - 1.0; break;
            case Wave::saw: s = 2.0 * phase_ - 1.0 - Blep(phase_, dt); break;
            case Wave::square: {
                // Centred, so a narrow pulse carries no DC offset.
                const double fall = phase_ + 1.0 - l.duty;
                s = (phase_ < l.duty ? 1.0 : -1.0) + Blep(phase_, dt) - Blep(fall >= 1.0 ? fall - 1.0 : fall, dt) -
                    (2.0 * l.duty - 1.0);
                break;
            }
            case Wave::noise: s = fi > 0.0 ? held_ : noise_.Next(); break;
        }
        phase_ += dt;
        if (phase_ >= 1.0) {
            phase_ -= 1.0;
            held_ = noise_.Next();
        }
        if (cutoffFrom_ > 0.0) {
            if (block) {
                const double progress = std::min(1.0, t / length_);
                const double fc = std::min(Interpolate(cutoffFrom_, cutoffTo_, progress, Sweep::exp), kRate * 0.45);
                coefficient_ = 1.0 - std::exp(-kTwoPi * fc / kRate);
            }
            lp1_ += coefficient_ * (s - lp1_);
            lp2_ += coefficient_ * (lp1_ - lp2_);
            s = lp2_;
        }
        return static_cast<float>(s * EnvelopeAt(l.envelope, attack_, release_, t, gate_) * l.gain);
    }

private:
    const SynthLayer* layer_;
    double attack_, release_, gate_, length_;
    std::size_t frames_;
    double cutoffFrom_, cutoffTo_;
    bool sweeping_, vibrato_;
    bool expSweep_ = false;
    double sweepStep_ = 0.0;
    std::size_t sweepEnd_ = 0;
    Noise noise_;
    double phase_;
    float held_;
    double f_;
    double lp1_ = 0.0, lp2_ = 0.0, coefficient_ = 1.0;
    std::size_t i_ = 0;
};

std::vector<float> RenderVoice(const Voice& v) {
    VoiceState voice(v);
    std::vector<float> out(voice.frames());
    for (float& s : out) s = voice.Next();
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

// A voice of the tune, placed in the loop: the recipe's notes in the order they are written
// (the order their samples are added in, so every render sums the same way).
struct Placed {
    Voice voice;
    std::size_t start = 0;    // frame in the loop
    std::size_t frames = 0;   // audible frames
    float level = 1.0f;
    float left = 1.0f, right = 1.0f;
    std::uint32_t order = 0;
};

std::vector<Placed> PlaceVoices(const SoundRecipe& r) {
    const double spb = r.SecondsPerBeat();
    std::vector<Placed> placed;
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
                        Placed p;
                        p.voice = v;
                        p.start = BeatFrame(r, sectionStart + note.beat);
                        p.frames = VoiceState(v).frames();
                        p.level = instrument.gain * track.gain * note.velocity;
                        std::tie(p.left, p.right) = PanGains(std::clamp(track.pan + l.pan, -1.0f, 1.0f));
                        p.order = static_cast<std::uint32_t>(placed.size());
                        placed.push_back(p);
                    }
                }
            }
        }
        sectionStart += section.beats;
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.start < b.start; });
    return placed;
}

// The tune, laid out once and shared by every reader: the recipe (the voices point into it)
// and its voices by start.
struct Tune {
    SoundRecipe recipe;
    std::vector<Placed> voices;
    std::size_t loopFrames = 0;
    int channels = 1;
    float scale = 1.0f;          // brings the loop to the recipe's peak
    std::size_t mostVoices = 0;  // sounding at once, at most: what a reader reserves
};

// Plays the tune's loop over and over from its start. A loop's tails sound at its start, as
// if the loop had already gone round: the voices that ring past the end are started before
// the beginning and run silently up to it.
class TuneReader final : public ClipReader {
public:
    explicit TuneReader(std::shared_ptr<const Tune> tune) : tune_(std::move(tune)) {
        // Room to spare: an output that pulls larger blocks holds a few more voices at once.
        sounding_.reserve(2 * tune_->mostVoices + 16);
        Rewind();
    }

    void Rewind() override {
        sounding_.clear();
        now_ = 0;
        pass_ = 0;
        next_ = 0;
        const auto loop = static_cast<std::int64_t>(tune_->loopFrames);
        if (loop == 0) return;
        for (const Placed& p : tune_->voices) {
            const auto start = static_cast<std::int64_t>(p.start);
            const auto frames = static_cast<std::int64_t>(p.frames);
            for (std::int64_t at = start - loop; at + frames > 0; at -= loop) {
                Sounding s{&p, VoiceState(p.voice), at};
                for (std::int64_t skip = -at; skip > 0; --skip) s.state.Next();
                Add(std::move(s));
            }
        }
    }

    void Read(float* out, std::size_t frames) override {
        const Tune& tune = *tune_;
        const int channels = tune.channels;
        std::fill(out, out + frames * static_cast<std::size_t>(channels), 0.0f);
        const std::int64_t end = now_ + static_cast<std::int64_t>(frames);
        const auto loop = static_cast<std::int64_t>(tune.loopFrames);
        while (loop > 0 && !tune.voices.empty()) {
            if (next_ == tune.voices.size()) {
                ++pass_;
                next_ = 0;
            }
            const Placed& p = tune.voices[next_];
            const std::int64_t at = pass_ * loop + static_cast<std::int64_t>(p.start);
            if (at >= end) break;
            Add({&p, VoiceState(p.voice), at});
            ++next_;
        }
        most_ = std::max(most_, sounding_.size());
        for (Sounding& s : sounding_) {
            std::size_t f = static_cast<std::size_t>(std::max(s.startedAt, now_) - now_);
            float* o = out + f * static_cast<std::size_t>(channels);
            for (; f < frames && !s.state.done(); ++f) {
                const float v = s.state.Next() * s.placed->level;
                if (channels == 1) {
                    *o++ += v;
                } else {
                    *o++ += v * s.placed->left;
                    *o++ += v * s.placed->right;
                }
            }
        }
        std::erase_if(sounding_, [](const Sounding& s) { return s.state.done(); });
        for (float* o = out; o != out + frames * static_cast<std::size_t>(channels); ++o) {
            *o *= tune.recipe.gain;
            if (tune.scale != 1.0f) *o *= tune.scale;
        }
        now_ = end;
    }

    // The most voices that have sounded in one read.
    std::size_t most() const { return most_; }

private:
    struct Sounding {
        const Placed* placed;
        VoiceState state;
        std::int64_t startedAt;
    };

    // Kept in the order their samples are summed in: the recipe's, and a voice that rings
    // over more than a loop with its latest start first.
    void Add(Sounding s) {
        const auto before = [](const Sounding& a, const Sounding& b) {
            return a.placed->order != b.placed->order ? a.placed->order < b.placed->order : a.startedAt > b.startedAt;
        };
        sounding_.insert(std::upper_bound(sounding_.begin(), sounding_.end(), s, before), std::move(s));
    }

    std::shared_ptr<const Tune> tune_;
    std::vector<Sounding> sounding_;
    std::int64_t now_ = 0;
    std::int64_t pass_ = 0;
    std::size_t next_ = 0;
    std::size_t most_ = 0;
};

class TuneStream final : public ClipStream {
public:
    explicit TuneStream(std::shared_ptr<const Tune> tune) : tune_(std::move(tune)) {}
    std::unique_ptr<ClipReader> Open() const override { return std::make_unique<TuneReader>(tune_); }

private:
    std::shared_ptr<const Tune> tune_;
};

std::shared_ptr<Tune> LayOut(const SoundRecipe& recipe) {
    auto tune = std::make_shared<Tune>();
    tune->recipe = recipe;
    tune->voices = PlaceVoices(tune->recipe);
    tune->loopFrames = ClipFrames(recipe);
    tune->channels = recipe.Stereo() ? 2 : 1;
    return tune;
}

constexpr std::size_t kBlockFrames = 1024;

// One pass through the loop, a block at a time, handing each block to `use`.
template <class Use>
void PlayThrough(const std::shared_ptr<const Tune>& tune, Use&& use) {
    TuneReader reader(tune);
    std::vector<float> block(kBlockFrames * static_cast<std::size_t>(tune->channels));
    for (std::size_t done = 0; done < tune->loopFrames; done += kBlockFrames) {
        const std::size_t n = std::min(kBlockFrames, tune->loopFrames - done);
        reader.Read(block.data(), n);
        use(block.data(), n * static_cast<std::size_t>(tune->channels), reader.most());
    }
}

float PeakScale(const SoundRecipe& recipe, float peak) {
    return recipe.peakDb && peak > 0.0f ? DbToGain(*recipe.peakDb) / peak : 1.0f;
}

}  // namespace

AudioClip Synthesize(const SoundRecipe& recipe) {
    const int channels = recipe.Stereo() ? 2 : 1;
    std::vector<float> buffer;
    float peak = 0.0f;
    if (recipe.kind == SoundRecipe::Kind::music) {
        const std::shared_ptr<const Tune> tune = LayOut(recipe);
        buffer.reserve(tune->loopFrames * static_cast<std::size_t>(channels));
        PlayThrough(tune, [&](const float* s, std::size_t n, std::size_t) { buffer.insert(buffer.end(), s, s + n); });
        for (const float s : buffer) peak = std::max(peak, std::fabs(s));
    } else {
        RenderEffect(recipe, buffer, channels);
        for (float& s : buffer) {
            s *= recipe.gain;
            peak = std::max(peak, std::fabs(s));
        }
    }
    if (const float scale = PeakScale(recipe, peak); scale != 1.0f)
        for (float& s : buffer) s *= scale;
    return AudioClip(recipe.name, channels, std::move(buffer));
}

AudioClip SynthesizeStreaming(const SoundRecipe& recipe) {
    if (recipe.kind != SoundRecipe::Kind::music) return Synthesize(recipe);
    const std::shared_ptr<Tune> tune = LayOut(recipe);
    if (tune->loopFrames == 0 || tune->voices.empty()) return Synthesize(recipe);
    // The peak is the whole loop's: one pass through it, keeping nothing but the figures.
    float peak = 0.0f;
    PlayThrough(tune, [&](const float* s, std::size_t n, std::size_t most) {
        for (std::size_t i = 0; i < n; ++i) peak = std::max(peak, std::fabs(s[i]));
        tune->mostVoices = most;
    });
    tune->scale = PeakScale(recipe, peak);
    AudioClip clip = DescribeClip(recipe);
    clip.stream = std::make_shared<TuneStream>(tune);
    return clip;
}

AudioClip DescribeClip(const SoundRecipe& recipe) {
    AudioClip clip(recipe.name, recipe.Stereo() ? 2 : 1, {});
    clip.unrenderedFrames = ClipFrames(recipe);
    return clip;
}

}  // namespace tw
