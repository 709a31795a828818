#include "platform/audio/MusicSynth.h"

#include "platform/audio/SoundBankSynth.h"
#include "platform/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

namespace {

using synth::Buffer;

// Music is made at half the bank's rate: it carries nothing above 9 kHz, and the two loops
// are most of the bank's samples.
constexpr int R = SoundBankSynth::kSampleRate / 2;

size_t Samples(double seconds) {
    return static_cast<size_t>(std::lround(seconds * R));
}

float Saw4(double cycles) {
    return synth::SoftSaw(cycles, 4);
}
float Saw8(double cycles) {
    return synth::SoftSaw(cycles, 8);
}
float Square5(double cycles) {
    // Odd harmonics only: a hollow, reedy tone.
    float sum = 0.0f;
    for (int k = 1; k <= 9; k += 2) {
        sum += synth::Sine(cycles * k) / static_cast<float>(k);
    }
    return 0.8f * sum;
}

// Writes `fn(t)` for `seconds` from `start` into the loop, wrapping past its end so the
// tails of the last notes ring into the first bar.
template <class Fn>
void Note(Buffer& b, double start, double seconds, Fn fn) {
    const size_t first = Samples(start);
    const size_t count = Samples(seconds);
    for (size_t i = 0; i < count; ++i) {
        b[(first + i) % b.size()] += fn(static_cast<double>(i) / R);
    }
}

// A low-passed tone of a wavetable, the filter following the envelope (brass-like swell),
// with a slow vibrato once the note has settled. Envelope and vibrato run as recurrences:
// the loops hold dozens of these notes.
template <class Table>
void Swell(Buffer& b, const Table& table, double start, double hold, double hz, float gain,
           double attack, double release, double brightHz, double darkHz) {
    synth::OnePole lp1;
    synth::OnePole lp2;
    const size_t first = Samples(start);
    const size_t rise = std::max<size_t>(1, Samples(attack));
    const size_t sustain = rise + Samples(hold);
    const size_t count = sustain + Samples(3.0 * release);
    const float fall = static_cast<float>(std::exp(-1.0 / (release * R)));
    const double spin = 2.0 * 3.14159265358979 * 5.2 / R;
    const double cs = std::cos(spin);
    const double sn = std::sin(spin);
    double vx = 1.0;
    double vy = 0.0;
    double phase = 0.0;
    float env = 0.0f;
    for (size_t i = 0; i < count; ++i) {
        env = i < rise      ? static_cast<float>(i) / static_cast<float>(rise)
              : i < sustain ? 1.0f
                            : env * fall;
        if (i % 64 == 0) {
            const double cutoff = darkHz + (brightHz - darkHz) * env;
            lp1.SetCutoff(cutoff, R);
            lp2.SetCutoff(cutoff, R);
        }
        const double nx = vx * cs - vy * sn;
        vy = vx * sn + vy * cs;
        vx = nx;
        const double depth = 0.004 * std::min(static_cast<double>(i) / (0.6 * R), 1.0);
        phase += hz * (1.0 + depth * vy) / R;
        b[(first + i) % b.size()] += gain * env * lp2.Low(lp1.Low(table(phase)));
    }
}

float SineCycle(double cycles) {
    return synth::Sine(cycles);
}

// A decaying tone of a fundamental and its octave (pluck, bass, drum), from a sine table,
// with an exponential fall kept as a running product and a short fade at `cut` seconds.
void Pluck(Buffer& b, const synth::Wavetable& sine, double start, double seconds, double hz,
           float gain, double decay, float octave, double bendDepth = 0.0, double bendTime = 1.0) {
    const size_t first = Samples(start);
    const size_t count = Samples(seconds);
    const size_t attack = Samples(0.004);
    const size_t fade = Samples(0.02);
    const float fall = static_cast<float>(std::exp(-1.0 / (decay * R)));
    const float bendFall = static_cast<float>(std::exp(-1.0 / (bendTime * R)));
    float env = 1.0f;
    float bend = static_cast<float>(bendDepth);
    double phase = 0.0;
    for (size_t i = 0; i < count; ++i) {
        float a = env;
        if (i < attack) {
            a *= static_cast<float>(i) / static_cast<float>(attack);
        }
        if (count - i < fade) {
            a *= static_cast<float>(count - i) / static_cast<float>(fade);
        }
        phase += hz * (1.0 + bend) / R;
        b[(first + i) % b.size()] += gain * a * (sine(phase) + octave * sine(2.0 * phase));
        env *= fall;
        bend *= bendFall;
    }
}

void Kick(Buffer& b, double at, float gain) {
    Note(b, at, 0.45, [gain](double t) {
        const double phase = 45.0 * t + (150.0 - 45.0) * 0.035 * (1.0 - std::exp(-t / 0.035));
        return gain * synth::Sine(phase) * synth::AttackDecay(t, 0.0015, 0.13);
    });
}

void Snare(Buffer& b, double at, float gain, uint32_t seed) {
    synth::Noise noise(seed);
    synth::OnePole hp;
    synth::OnePole lp;
    hp.SetCutoff(900.0, R);
    lp.SetCutoff(6500.0, R);
    Note(b, at, 0.3, [&](double t) {
        const float rattle = lp.Low(hp.High(noise.Next()));
        return gain * (0.8f * rattle * synth::AttackDecay(t, 0.001, 0.09) +
                       0.45f * synth::Sine(190.0 * t) * synth::AttackDecay(t, 0.001, 0.05));
    });
}

void Hat(Buffer& b, double at, float gain, double decay, uint32_t seed) {
    synth::Noise noise(seed);
    synth::OnePole hp;
    hp.SetCutoff(8000.0, R);
    Note(b, at, decay * 6.0, [&](double t) {
        return gain * hp.High(noise.Next()) * synth::AttackDecay(t, 0.0005, decay);
    });
}

AudioClipRef Finish(const char* name, Buffer b, float peak) {
    // A gentle high cut smooths the mix; the loop point is kept by filtering two passes
    // around the buffer so the filter state at the end matches the start.
    synth::OnePole lp;
    lp.SetCutoff(7000.0, R);
    for (int pass = 0; pass < 2; ++pass) {
        for (float& s : b) {
            const float y = lp.Low(s);
            if (pass == 1) {
                s = y;
            }
        }
    }
    synth::Normalize(b, peak);
    return AudioClip::FromFloat(name, R, std::move(b));
}

}  // namespace

AudioClipRef MusicSynth::MenuLoop() {
    constexpr double beat = 60.0 / 104.0;
    constexpr double bar = 4.0 * beat;
    Buffer b(Samples(8.0 * bar));
    const synth::Wavetable strings(&Saw8);
    const synth::Wavetable brass(&Saw4);
    const synth::Wavetable sine(&SineCycle);
    // Dm, Bb, F, C, Dm, Gm, Bb, A: the bass note and the chord above it (MIDI notes).
    struct Chord {
        int bass;
        std::array<int, 3> notes;
    };
    const std::array<Chord, 8> chords = {{{38, {57, 62, 65}},
                                          {34, {58, 62, 65}},
                                          {41, {57, 60, 65}},
                                          {36, {55, 60, 64}},
                                          {38, {57, 62, 65}},
                                          {43, {55, 58, 62}},
                                          {34, {58, 62, 65}},
                                          {33, {57, 61, 64}}}};
    for (size_t c = 0; c < chords.size(); ++c) {
        const double start = static_cast<double>(c) * bar;
        for (int note : chords[c].notes) {
            Swell(b, strings, start, bar - 0.35, synth::NoteHz(note), 0.055f, 0.35, 0.4, 2600.0,
                  900.0);
            Swell(b, strings, start + 0.01, bar - 0.35, synth::NoteHz(note) * 1.003, 0.035f, 0.35,
                  0.4, 2600.0, 900.0);
        }
        // The bass on one and three.
        for (int half = 0; half < 2; ++half) {
            Pluck(b, sine, start + half * 2.0 * beat, 2.0 * beat, synth::NoteHz(chords[c].bass),
                  0.20f, 0.6, 0.3f);
        }
        // Harp arpeggio in eighths, up and down the chord.
        const int pattern[8] = {0, 1, 2, 3, 2, 1, 0, 1};
        for (int step = 0; step < 8; ++step) {
            const int index = pattern[step];
            const int note = index < 3 ? chords[c].notes[static_cast<size_t>(index)] + 12
                                       : chords[c].notes[0] + 24;
            Pluck(b, sine, start + step * beat * 0.5, 1.1, synth::NoteHz(note), 0.045f, 0.3, 0.3f);
        }
        // Timpani: a stroke on one, a double stroke leading into the next bar.
        const double drum = synth::NoteHz(chords[c].bass);
        Pluck(b, sine, start, 1.3, drum, 0.16f, 0.4, 0.35f, 0.06, 0.05);
        Pluck(b, sine, start + 3.5 * beat, 0.6, drum, 0.08f, 0.3, 0.35f, 0.06, 0.05);
        Pluck(b, sine, start + 3.75 * beat, 1.0, drum, 0.10f, 0.4, 0.35f, 0.06, 0.05);
    }
    // The horn theme: (bar offset in beats, MIDI note, length in beats).
    struct Tone {
        double at;
        int note;
        double length;
    };
    const Tone theme[] = {{0.0, 62, 1.5},  {1.5, 65, 0.5},  {2.0, 69, 2.0},  {4.0, 70, 1.5},
                          {5.5, 69, 0.5},  {6.0, 65, 2.0},  {8.0, 67, 1.0},  {9.0, 69, 1.0},
                          {10.0, 72, 2.0}, {12.0, 67, 3.0}, {15.0, 64, 1.0}, {16.0, 62, 1.5},
                          {17.5, 65, 0.5}, {18.0, 69, 2.0}, {20.0, 67, 1.5}, {21.5, 70, 0.5},
                          {22.0, 74, 2.0}, {24.0, 70, 1.5}, {25.5, 69, 0.5}, {26.0, 67, 2.0},
                          {28.0, 69, 3.5}};
    for (const Tone& tone : theme) {
        const double hz = synth::NoteHz(tone.note - 12);
        Swell(b, brass, tone.at * beat, tone.length * beat - 0.12, hz, 0.16f, 0.09, 0.18, 2400.0,
              500.0);
    }
    return Finish("menu_music", std::move(b), 0.7f);
}

AudioClipRef MusicSynth::BattleLoop() {
    constexpr double beat = 60.0 / 132.0;
    constexpr double bar = 4.0 * beat;
    Buffer b(Samples(8.0 * bar));
    const synth::Wavetable guitar(&Saw8);
    const synth::Wavetable reed(&Square5);
    // Em, C, D, Em, Em, C, D, B.
    const std::array<int, 8> roots = {40, 36, 38, 40, 40, 36, 38, 35};
    for (size_t c = 0; c < roots.size(); ++c) {
        const double start = static_cast<double>(c) * bar;
        const int root = roots[c];
        // Bass ostinato in eighths, octave jump on the last two.
        for (int step = 0; step < 8; ++step) {
            const double hz = synth::NoteHz(root - 12 + (step >= 6 ? 12 : 0));
            synth::OnePole lp;
            lp.SetCutoff(900.0, R);
            double phase = 0.0;
            Note(b, start + step * beat * 0.5, beat * 0.5, [&, hz](double t) {
                phase += hz / R;
                const float env = synth::AttackDecay(t, 0.003, 0.12) *
                                  static_cast<float>(std::min(1.0, (beat * 0.5 - t) / 0.01));
                return 0.30f * env * lp.Low(guitar(phase));
            });
        }
        // Power chord stabs on one and the "and" of two.
        for (double at : {0.0, 1.5, 2.5}) {
            for (int interval : {0, 7, 12}) {
                Swell(b, guitar, start + at * beat, 0.35 * beat, synth::NoteHz(root + interval),
                      0.05f, 0.005, 0.08, 3500.0, 1200.0);
            }
        }
        // Drums: kick on every beat, snare on two and four, hats in eighths.
        for (int q = 0; q < 4; ++q) {
            Kick(b, start + q * beat, 0.42f);
            if (q % 2 == 1) {
                Snare(b, start + q * beat, 0.20f, static_cast<uint32_t>(31 + c * 4 + q));
            }
            Hat(b, start + (q + 0.5) * beat, 0.06f, 0.025, static_cast<uint32_t>(91 + c * 8 + q));
            Hat(b, start + q * beat, 0.035f, 0.015, static_cast<uint32_t>(191 + c * 8 + q));
        }
        if (c == 3 || c == 7) {  // a fill into the next phrase
            for (int s = 0; s < 4; ++s) {
                Snare(b, start + (3.0 + 0.25 * s) * beat, 0.10f + 0.03f * s,
                      static_cast<uint32_t>(500 + c * 4 + s));
            }
        }
    }
    // The lead riff over the second half: (beat, MIDI note, beats).
    struct Tone {
        double at;
        int note;
        double length;
    };
    const Tone riff[] = {{16.0, 64, 0.5}, {16.5, 67, 0.5}, {17.0, 71, 1.0}, {18.0, 69, 0.5},
                         {18.5, 67, 0.5}, {19.0, 64, 1.0}, {20.0, 67, 0.5}, {20.5, 69, 0.5},
                         {21.0, 72, 1.5}, {22.5, 71, 0.5}, {23.0, 69, 1.0}, {24.0, 71, 0.5},
                         {24.5, 74, 0.5}, {25.0, 76, 1.0}, {26.0, 74, 0.5}, {26.5, 71, 0.5},
                         {27.0, 67, 1.0}, {28.0, 66, 1.0}, {29.0, 67, 0.5}, {29.5, 69, 0.5},
                         {30.0, 71, 2.0}};
    for (const Tone& tone : riff) {
        Swell(b, reed, tone.at * beat, tone.length * beat - 0.06, synth::NoteHz(tone.note), 0.09f,
              0.02, 0.08, 3800.0, 1400.0);
    }
    return Finish("battle_music", std::move(b), 0.72f);
}

}  // namespace engine
