#include "synth/synth.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace qs::synth {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
constexpr int kEffectRate = 44100;
// The music at half the effects' rate: it holds nothing above 9 kHz, and a quarter-note is a whole
// number of samples at 120 beats a minute (11025).
constexpr int kMusicRate = 22050;

double MidiHz(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

double DbToGain(double db) {
    return std::pow(10.0, db / 20.0);
}

// A small fixed generator, so that noise is the same on every run and every machine.
class Noise {
public:
    explicit Noise(uint32_t seed) : m_state(seed == 0 ? 1u : seed) {}
    double Next() {  // -1 to 1
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return static_cast<double>(m_state) / 2147483648.0 - 1.0;
    }

private:
    uint32_t m_state;
};

// A mono track of floating-point samples. A looping track folds whatever is written past its end back
// onto its start, so a tail ringing over the seam is heard at the start of the next time round.
class Track {
public:
    Track(int rate, double seconds, bool wrap)
        : m_rate(rate), m_wrap(wrap), m_v(static_cast<std::size_t>(std::lround(seconds * rate)), 0.0) {}
    Track(int rate, std::size_t frames, bool wrap) : m_rate(rate), m_wrap(wrap), m_v(frames, 0.0) {}

    int rate() const { return m_rate; }
    std::size_t size() const { return m_v.size(); }
    double operator[](std::size_t i) const { return m_v[i]; }
    double& at(std::size_t i) { return m_v[i]; }

    void Add(long i, double x) {
        const long n = static_cast<long>(m_v.size());
        if (m_wrap) {
            i %= n;
            if (i < 0) {
                i += n;
            }
        } else if (i < 0 || i >= n) {
            return;
        }
        m_v[static_cast<std::size_t>(i)] += x;
    }

    // Adds `sound(t)` for t in [0, seconds) starting at `start` seconds.
    void Render(double start, double seconds, const std::function<double(double)>& sound) {
        const long first = std::lround(start * m_rate);
        const long count = std::lround(seconds * m_rate);
        for (long k = 0; k < count; ++k) {
            Add(first + k, sound(static_cast<double>(k) / m_rate));
        }
    }

    void Mix(const Track& other, double gain) {
        for (std::size_t i = 0; i < m_v.size() && i < other.m_v.size(); ++i) {
            m_v[i] += other.m_v[i] * gain;
        }
    }

    void Scale(double gain) {
        for (double& x : m_v) {
            x *= gain;
        }
    }

    double Peak() const {
        double p = 0.0;
        for (double x : m_v) {
            p = std::max(p, std::fabs(x));
        }
        return p;
    }

    // A one-pole low-pass filter. On a loop it runs twice round, keeping the second pass, so that the
    // filter's state at the seam is the one the loop itself leaves there.
    void LowPass(double cutoffHz) {
        const double a = 1.0 - std::exp(-kTwoPi * cutoffHz / m_rate);
        double state = 0.0;
        const int passes = m_wrap ? 2 : 1;
        std::vector<double> out(m_v.size());
        for (int pass = 0; pass < passes; ++pass) {
            for (std::size_t i = 0; i < m_v.size(); ++i) {
                state += a * (m_v[i] - state);
                out[i] = state;
            }
        }
        m_v = std::move(out);
    }

private:
    int m_rate;
    bool m_wrap;
    std::vector<double> m_v;
};

// A partial of a tone: its frequency as a multiple of the note's, its level, and how much faster than
// the note as a whole it dies away (1: as fast; 3: three times as fast).
struct Partial {
    double ratio;
    double level;
    double decayFactor;
};

// A struck or plucked tone: a fast attack, then every partial decaying exponentially; a short fade at
// `length` ends it cleanly.
double Struck(double t, double hz, double decay, double length, const std::vector<Partial>& partials,
              int rate) {
    if (t >= length) {
        return 0.0;
    }
    constexpr double kAttack = 0.003;
    constexpr double kFade = 0.012;
    const double attack = t < kAttack ? t / kAttack : 1.0;
    const double fade = t > length - kFade ? (length - t) / kFade : 1.0;
    double sum = 0.0;
    for (const Partial& p : partials) {
        const double f = hz * p.ratio;
        if (f >= rate * 0.45) {
            continue;  // nothing above what the rate can hold
        }
        sum += p.level * std::exp(-t * p.decayFactor / decay) * std::sin(kTwoPi * f * t);
    }
    return sum * attack * fade;
}

std::vector<Partial> SawPartials(int count, double brightDecay) {
    std::vector<Partial> partials;
    for (int n = 1; n <= count; ++n) {
        partials.push_back(Partial{static_cast<double>(n), 1.0 / n, 1.0 + brightDecay * (n - 1)});
    }
    return partials;
}

int16_t Quantise(double x) {
    const double scaled = std::round(std::clamp(x, -1.0, 1.0) * 32767.0);
    return static_cast<int16_t>(scaled);
}

SynthClip MonoClip(const std::string& name, const Track& t, double peakDb, bool loops) {
    SynthClip clip;
    clip.name = name;
    clip.sampleRate = t.rate();
    clip.channels = 1;
    clip.loops = loops;
    const double peak = t.Peak();
    const double gain = peak > 0.0 ? DbToGain(peakDb) / peak : 0.0;
    clip.samples.reserve(t.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
        clip.samples.push_back(Quantise(t[i] * gain));
    }
    return clip;
}

// ------------------------------------------------------------------------------------------- music

// Eight bars at 120 beats a minute in C major: C G Am F | C Em F G, the last bar leading back to the first.
constexpr int kBeatsPerBar = 4;
constexpr int kBars = 8;
constexpr double kBeat = 0.5;  // seconds
constexpr double kEighth = kBeat / 2.0;

struct Chord {
    int root;      // bass note
    int fifth;     // bass note a fifth above
    int notes[3];  // the stab's voicing
};

constexpr Chord kC{36, 43, {60, 64, 67}};
constexpr Chord kG{43, 50, {59, 62, 67}};
constexpr Chord kAm{45, 52, {60, 64, 69}};
constexpr Chord kF{41, 48, {60, 65, 69}};
constexpr Chord kEm{40, 47, {59, 64, 67}};
constexpr Chord kProgression[kBars] = {kC, kG, kAm, kF, kC, kEm, kF, kG};

// The melody, per bar: (eighth within the bar, note, length in eighths).
struct MelodyNote {
    int eighth;
    int note;
    int length;
};

const std::vector<std::vector<MelodyNote>> kMelody = {
    {{0, 76, 2}, {2, 79, 2}, {4, 81, 1}, {5, 79, 1}, {6, 76, 2}},
    {{0, 74, 2}, {2, 79, 2}, {4, 74, 1}, {5, 71, 1}, {6, 74, 2}},
    {{0, 72, 2}, {2, 76, 2}, {4, 81, 2}, {6, 79, 2}},
    {{0, 77, 3}, {3, 76, 1}, {4, 74, 2}, {6, 72, 2}},
    {{0, 76, 1}, {1, 79, 1}, {2, 84, 2}, {4, 81, 1}, {5, 79, 1}, {6, 76, 2}},
    {{0, 79, 2}, {2, 76, 2}, {4, 71, 2}, {6, 76, 2}},
    {{0, 77, 2}, {2, 81, 2}, {4, 84, 1}, {5, 81, 1}, {6, 77, 2}},
    {{0, 79, 3}, {3, 77, 1}, {4, 74, 2}, {6, 71, 2}},
};

SynthClip Music() {
    const double loopSeconds = kBars * kBeatsPerBar * kBeat;
    const std::size_t frames = static_cast<std::size_t>(loopSeconds * kMusicRate);
    Track bass(kMusicRate, frames, true);
    Track stabs(kMusicRate, frames, true);
    Track bells(kMusicRate, frames, true);
    Track drums(kMusicRate, frames, true);
    Track hats(kMusicRate, frames, true);

    const std::vector<Partial> bassTone = {{1, 1.0, 1.0}, {2, 0.45, 1.6}, {3, 0.2, 2.2}, {4, 0.08, 3.0}};
    const std::vector<Partial> stabTone = SawPartials(8, 0.5);
    const std::vector<Partial> bellTone = {{1, 1.0, 1.0}, {2, 0.22, 2.0}, {3, 0.08, 3.0}, {4.0, 0.12, 6.0}};

    for (int bar = 0; bar < kBars; ++bar) {
        const double barStart = bar * kBeatsPerBar * kBeat;
        const Chord& chord = kProgression[bar];
        // Bass: root on the beat, again just before the third beat, the fifth on it, the octave after.
        const struct {
            int eighth;
            int note;
            int length;
        } bassLine[] = {{0, chord.root, 2}, {3, chord.root, 1}, {4, chord.fifth, 2}, {6, chord.root + 12, 2}};
        for (const auto& b : bassLine) {
            const double hz = MidiHz(b.note);
            const double length = b.length * kEighth * 0.95;
            bass.Render(barStart + b.eighth * kEighth, length,
                        [&](double t) { return Struck(t, hz, 0.35, length, bassTone, kMusicRate); });
        }
        // Chords: short stabs on every off-beat.
        for (int beat = 0; beat < kBeatsPerBar; ++beat) {
            const double start = barStart + beat * kBeat + kEighth;
            for (int note : chord.notes) {
                const double hz = MidiHz(note);
                stabs.Render(start, 0.2,
                             [&](double t) { return Struck(t, hz, 0.09, 0.2, stabTone, kMusicRate); });
            }
        }
        // Melody: bell notes ringing a little past their length.
        for (const MelodyNote& m : kMelody[static_cast<std::size_t>(bar)]) {
            const double hz = MidiHz(m.note);
            const double length = m.length * kEighth + 0.35;
            bells.Render(barStart + m.eighth * kEighth, length,
                         [&](double t) { return Struck(t, hz, 0.4, length, bellTone, kMusicRate); });
        }
        // A soft kick on beats one and three, with a falling pitch.
        for (int beat : {0, 2}) {
            double phase = 0.0;
            drums.Render(barStart + beat * kBeat, 0.22, [&](double t) {
                const double hz = 48.0 + 70.0 * std::exp(-t / 0.03);
                phase += kTwoPi * hz / kMusicRate;
                const double fade = t > 0.2 ? (0.22 - t) / 0.02 : 1.0;
                return std::sin(phase) * std::exp(-t / 0.09) * fade;
            });
        }
    }
    // Hats: a short breath of bright noise on every eighth, the off-beats stronger.
    Noise noise(0x5eed0001u);
    for (int e = 0; e < kBars * kBeatsPerBar * 2; ++e) {
        const double level = e % 2 == 1 ? 1.0 : 0.45;
        double last = 0.0;
        hats.Render(e * kEighth, 0.05, [&](double t) {
            const double n = noise.Next();
            const double bright = n - last;  // a first difference: keeps the top, drops the body
            last = n;
            const double fade = t > 0.04 ? (0.05 - t) / 0.01 : 1.0;
            return level * bright * std::exp(-t / 0.012) * fade;
        });
    }
    bass.LowPass(900.0);
    stabs.LowPass(3200.0);

    // Mixed to stereo: bass and kick in the middle, chords a little left, bells a little right with a
    // soft echo (a dotted eighth) on the other side.
    struct Lane {
        const Track* track;
        double level;
        double pan;  // -1 left to 1 right
    };
    const Lane lanes[] = {
        {&bass, 0.55, 0.0},  {&drums, 0.5, 0.0}, {&stabs, 0.16, -0.35},
        {&bells, 0.3, 0.25}, {&hats, 0.05, 0.4},
    };
    std::vector<double> left(frames, 0.0);
    std::vector<double> right(frames, 0.0);
    for (const Lane& lane : lanes) {
        const double angle = (lane.pan + 1.0) * kPi / 4.0;
        const double l = std::cos(angle) * lane.level;
        const double r = std::sin(angle) * lane.level;
        for (std::size_t i = 0; i < frames; ++i) {
            left[i] += (*lane.track)[i] * l;
            right[i] += (*lane.track)[i] * r;
        }
    }
    const std::size_t echo = static_cast<std::size_t>(std::lround(1.5 * kEighth * kMusicRate));
    double echoLevel = 0.3 * 0.22;
    for (int tap = 1; tap <= 3; ++tap, echoLevel *= 0.45) {
        std::vector<double>& side = tap % 2 == 1 ? left : right;
        for (std::size_t i = 0; i < frames; ++i) {
            side[(i + echo * static_cast<std::size_t>(tap)) % frames] += bells[i] * echoLevel;
        }
    }

    double peak = 0.0;
    for (std::size_t i = 0; i < frames; ++i) {
        peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
    }
    const double gain = DbToGain(-4.0) / peak;
    SynthClip clip;
    clip.name = "music";
    clip.sampleRate = kMusicRate;
    clip.channels = 2;
    clip.loops = true;
    clip.samples.reserve(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        clip.samples.push_back(Quantise(left[i] * gain));
        clip.samples.push_back(Quantise(right[i] * gain));
    }
    return clip;
}

// ------------------------------------------------------------------------------------------- effects

SynthClip Click() {
    Track t(kEffectRate, 0.04, false);
    t.Render(0.0, 0.04, [](double s) {
        const double attack = std::min(1.0, s / 0.0004);
        const double fade = s > 0.03 ? (0.04 - s) / 0.01 : 1.0;
        const double tick = std::sin(kTwoPi * 1800.0 * s) * std::exp(-s / 0.003);
        const double body = 0.6 * std::sin(kTwoPi * 820.0 * s) * std::exp(-s / 0.007);
        return (tick + body) * attack * fade;
    });
    return MonoClip("click", t, -8.0, false);
}

SynthClip Horn() {
    constexpr double kLength = 2.6;
    constexpr double kAttack = 0.14;
    constexpr double kRelease = 0.55;
    Track t(kEffectRate, kLength, false);
    // Two reeds a fifth apart, each doubled a fraction of a hertz off, so the tone beats slowly; brassy
    // harmonics shaped by a broad resonance around 400 Hz.
    const double tones[] = {92.0, 92.35, 138.0, 138.4};
    const double levels[] = {1.0, 0.7, 0.55, 0.4};
    constexpr int kHarmonics = 30;
    std::vector<double> weights;
    for (double tone : tones) {
        for (int n = 1; n <= kHarmonics; ++n) {
            const double f = tone * n;
            const double resonance = 1.0 / (1.0 + std::pow((f - 400.0) / 450.0, 2.0));
            weights.push_back(std::pow(n, -0.6) * (0.25 + resonance));
        }
    }
    std::vector<double> phases(weights.size(), 0.0);
    t.Render(0.0, kLength, [&](double s) {
        double envelope = 1.0;
        if (s < kAttack) {
            envelope = std::sin(kPi / 2.0 * s / kAttack);
        } else if (s > kLength - kRelease) {
            const double r = (kLength - s) / kRelease;
            envelope = r * r;
        }
        const double bend = 1.0 - 0.035 * std::exp(-s / 0.06);  // blown in a little flat
        double sum = 0.0;
        for (std::size_t v = 0; v < std::size(tones); ++v) {
            double voice = 0.0;
            for (int n = 1; n <= kHarmonics; ++n) {
                const std::size_t k = v * kHarmonics + static_cast<std::size_t>(n - 1);
                phases[k] += kTwoPi * tones[v] * n * bend / kEffectRate;
                voice += weights[k] * std::sin(phases[k]);
            }
            sum += levels[v] * voice;
        }
        return sum * envelope;
    });
    t.LowPass(2500.0);
    return MonoClip("horn", t, -5.0, false);
}

SynthClip Engine() {
    // One second: every partial is a whole number of hertz and the rumble is filtered round the loop, so
    // the loop closes on itself exactly.
    constexpr double kLength = 1.0;
    constexpr int kFundamental = 46;
    Noise noise(0x5eed0002u);
    Track rumble(kEffectRate, kLength, true);
    for (std::size_t i = 0; i < rumble.size(); ++i) {
        rumble.at(i) = noise.Next();
    }
    rumble.LowPass(320.0);
    rumble.LowPass(320.0);
    rumble.Scale(0.55 / rumble.Peak());

    struct Wave {
        double hz;
        double level;
        double phase;
    };
    std::vector<Wave> waves;
    for (int n = 1; n <= 14; ++n) {
        const double emphasis = (n == 2 || n == 3) ? 1.6 : 1.0;
        waves.push_back(Wave{static_cast<double>(kFundamental * n), emphasis * std::pow(n, -0.9),
                             kPi * (noise.Next() + 1.0)});
    }
    Track t(kEffectRate, kLength, true);
    t.Render(0.0, kLength, [&](double s) {
        double sum = 0.0;
        for (const Wave& w : waves) {
            sum += w.level * std::sin(kTwoPi * w.hz * s + w.phase);
        }
        return sum;
    });
    t.Mix(rumble, 1.0);
    // The beat of the cylinders: a slow swell and a faster flutter, both whole cycles a second.
    for (std::size_t i = 0; i < t.size(); ++i) {
        const double s = static_cast<double>(i) / kEffectRate;
        t.at(i) *= 1.0 + 0.28 * std::sin(kTwoPi * 6.0 * s) + 0.12 * std::sin(kTwoPi * 23.0 * s + 1.0);
    }
    t.LowPass(1400.0);
    return MonoClip("engine", t, -6.0, true);
}

SynthClip Success() {
    constexpr double kLength = 1.4;
    Track t(kEffectRate, kLength, false);
    const std::vector<Partial> bell = {{1, 1.0, 1.0}, {2, 0.3, 1.8}, {3, 0.1, 2.6}, {4.16, 0.12, 4.0}};
    const struct {
        double start;
        int note;
        double level;
    } notes[] = {{0.0, 84, 0.8}, {0.08, 88, 0.8}, {0.16, 91, 0.85}, {0.26, 96, 1.0}};
    for (const auto& n : notes) {
        const double hz = MidiHz(n.note);
        const double length = kLength - n.start;
        t.Render(n.start, length,
                 [&](double s) { return n.level * Struck(s, hz, 0.45, length, bell, kEffectRate); });
    }
    return MonoClip("success", t, -6.0, false);
}

SynthClip Failure() {
    constexpr double kLength = 1.0;
    Track t(kEffectRate, kLength, false);
    // Two soft low notes falling, the second sagging a little further as it fades.
    const struct {
        double start;
        double length;
        int note;
        double sag;  // semitones lost over the note
    } notes[] = {{0.0, 0.3, 55, 0.0}, {0.3, 0.7, 50, 1.0}};
    for (const auto& n : notes) {
        double phase[4] = {0.0, 0.0, 0.0, 0.0};
        const int odd[4] = {1, 3, 5, 7};
        const double level[4] = {1.0, 0.3, 0.12, 0.05};
        t.Render(n.start, n.length, [&](double s) {
            const double hz = MidiHz(n.note) * std::pow(2.0, -n.sag * s / n.length / 12.0);
            const double attack = std::min(1.0, s / 0.01);
            const double release = std::min(1.0, (n.length - s) / 0.08);
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) {
                phase[k] += kTwoPi * hz * odd[k] / kEffectRate;
                sum += level[k] * std::sin(phase[k]);
            }
            return sum * attack * std::max(0.0, release) * std::exp(-s / 0.9);
        });
    }
    t.LowPass(1800.0);
    return MonoClip("failure", t, -15.0, false);
}

SynthClip Beep() {
    // 0.16 s of tone and the pause after it: one beep of a reversing warning, looped.
    constexpr double kLength = 0.6;
    constexpr double kTone = 0.16;
    constexpr double kFade = 0.006;
    Track t(kEffectRate, kLength, true);
    t.Render(0.0, kTone, [](double s) {
        const double edge = std::min({1.0, s / kFade, (kTone - s) / kFade});
        return (std::sin(kTwoPi * 932.0 * s) + 0.15 * std::sin(kTwoPi * 1864.0 * s)) * std::max(0.0, edge);
    });
    return MonoClip("beep", t, -12.0, true);
}

SynthClip Attach() {
    constexpr double kLength = 0.4;
    Track t(kEffectRate, kLength, false);
    Noise noise(0x5eed0003u);
    t.Render(0.0, kLength, [&](double s) {
        const double fade = s > kLength - 0.02 ? (kLength - s) / 0.02 : 1.0;
        const double thud = std::sin(kTwoPi * 70.0 * s) * std::exp(-s / 0.08);
        const double metal = 0.35 * std::sin(kTwoPi * 523.0 * s) * std::exp(-s / 0.06) +
                             0.22 * std::sin(kTwoPi * 1307.0 * s) * std::exp(-s / 0.04) +
                             0.12 * std::sin(kTwoPi * 2113.0 * s) * std::exp(-s / 0.03);
        const double knock = 0.3 * noise.Next() * std::exp(-s / 0.008);
        return (thud + metal + knock) * std::min(1.0, s / 0.0008) * fade;
    });
    t.LowPass(5000.0);
    return MonoClip("attach", t, -6.0, false);
}

SynthClip Hit() {
    // A hull meeting a quay: a low thump falling in pitch, the wooden knock of a fender and a little
    // ring of the plates, short and soft-edged so that it is felt rather than startling.
    constexpr double kLength = 0.5;
    Noise noise(0x5eed0004u);
    Track knock(kEffectRate, kLength, false);
    knock.Render(0.0, 0.15,
                 [&](double s) { return noise.Next() * std::min(1.0, s / 0.002) * std::exp(-s / 0.022); });
    knock.LowPass(900.0);
    knock.LowPass(900.0);
    Track t(kEffectRate, kLength, false);
    double phase = 0.0;
    t.Render(0.0, kLength, [&](double s) {
        const double fade = s > kLength - 0.04 ? (kLength - s) / 0.04 : 1.0;
        const double hz = 56.0 + 44.0 * std::exp(-s / 0.035);
        phase += kTwoPi * hz / kEffectRate;
        const double thump = std::sin(phase) * std::exp(-s / 0.1);
        const double plates = 0.22 * std::sin(kTwoPi * 143.0 * s) * std::exp(-s / 0.08) +
                              0.1 * std::sin(kTwoPi * 311.0 * s) * std::exp(-s / 0.05);
        return (thump + plates) * std::min(1.0, s / 0.003) * fade;
    });
    t.Mix(knock, 0.7 / knock.Peak());
    t.LowPass(2800.0);
    return MonoClip("hit", t, -8.0, false);
}

SynthClip EngineFail() {
    // The diesel dying: its hum sags in pitch and sputters out over a second and a half, after the clank
    // of something giving way.
    constexpr double kLength = 1.8;
    constexpr double kFundamental = 46.0;
    Noise noise(0x5eed0005u);
    Track clank(kEffectRate, kLength, false);
    clank.Render(0.0, 0.3, [&](double s) {
        const double ring = 0.5 * std::sin(kTwoPi * 587.0 * s) * std::exp(-s / 0.07) +
                            0.3 * std::sin(kTwoPi * 1361.0 * s) * std::exp(-s / 0.04);
        return (ring + 0.5 * noise.Next() * std::exp(-s / 0.01)) * std::min(1.0, s / 0.002);
    });
    Track t(kEffectRate, kLength, false);
    double phases[12] = {};
    t.Render(0.0, kLength, [&](double s) {
        const double share = s / kLength;
        const double hz = kFundamental * (1.0 - 0.6 * std::pow(share, 0.7));
        double sum = 0.0;
        for (int n = 1; n <= 12; ++n) {
            phases[n - 1] += kTwoPi * hz * n / kEffectRate;
            const double emphasis = (n == 2 || n == 3) ? 1.6 : 1.0;
            sum += emphasis * std::pow(n, -0.9) * std::sin(phases[n - 1]);
        }
        // The last beats of the cylinders: slower and slower, each weaker.
        const double beat = 0.5 + 0.5 * std::sin(kTwoPi * (7.0 - 3.0 * share) * s);
        const double attack = std::min(1.0, s / 0.01);
        const double fade = s > kLength - 0.3 ? (kLength - s) / 0.3 : 1.0;
        return sum * (0.35 + 0.65 * beat) * std::exp(-s / 0.7) * attack * fade * fade;
    });
    t.Mix(clank, 0.6 / clank.Peak() * t.Peak());
    t.LowPass(1500.0);
    return MonoClip("enginefail", t, -7.0, false);
}

double ToDb(double share) {
    return share > 0.0 ? 20.0 * std::log10(share) : -200.0;
}

void PutLe(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xffu));
    }
}

}  // namespace

std::vector<SynthClip> SynthesiseAll() {
    std::vector<SynthClip> clips;
    clips.push_back(Music());
    clips.push_back(Click());
    clips.push_back(Horn());
    clips.push_back(Engine());
    clips.push_back(Success());
    clips.push_back(Failure());
    clips.push_back(Beep());
    clips.push_back(Attach());
    clips.push_back(Hit());
    clips.push_back(EngineFail());
    return clips;
}

std::string WavBytes(const SynthClip& clip) {
    const uint32_t dataBytes = static_cast<uint32_t>(clip.samples.size() * 2);
    const uint32_t channels = static_cast<uint32_t>(clip.channels);
    const uint32_t rate = static_cast<uint32_t>(clip.sampleRate);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    PutLe(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    PutLe(out, 16, 4);  // size of the format block
    PutLe(out, 1, 2);   // PCM
    PutLe(out, channels, 2);
    PutLe(out, rate, 4);
    PutLe(out, rate * channels * 2, 4);  // bytes a second
    PutLe(out, channels * 2, 2);         // bytes a frame
    PutLe(out, 16, 2);                   // bits a sample
    out += "data";
    PutLe(out, dataBytes, 4);
    for (int16_t s : clip.samples) {
        PutLe(out, static_cast<uint16_t>(s), 2);
    }
    return out;
}

ClipLevels Measure(const SynthClip& clip) {
    ClipLevels levels;
    const std::size_t channels = static_cast<std::size_t>(clip.channels);
    const std::size_t frames = clip.Frames();
    if (frames == 0) {
        return levels;
    }
    double peak = 0.0;
    double squares = 0.0;
    for (int16_t s : clip.samples) {
        const double x = s / 32767.0;
        peak = std::max(peak, std::fabs(x));
        squares += x * x;
    }
    levels.peakDb = ToDb(peak);
    levels.rmsDb = ToDb(std::sqrt(squares / static_cast<double>(clip.samples.size())));
    auto step = [&](std::size_t from, std::size_t to) {
        double largest = 0.0;
        for (std::size_t c = 0; c < channels; ++c) {
            const double a = clip.samples[from * channels + c] / 32767.0;
            const double b = clip.samples[to * channels + c] / 32767.0;
            largest = std::max(largest, std::fabs(b - a));
        }
        return largest;
    };
    for (std::size_t i = 0; i + 1 < frames; ++i) {
        levels.largestStep = std::max(levels.largestStep, step(i, i + 1));
    }
    levels.seamStep = step(frames - 1, 0);
    constexpr std::size_t kNear = 32;
    for (std::size_t k = 0; k < kNear && k + 1 < frames; ++k) {
        levels.nearSeamStep =
            std::max({levels.nearSeamStep, step(k, k + 1), step(frames - 2 - k, frames - 1 - k)});
    }
    return levels;
}

}  // namespace qs::synth
