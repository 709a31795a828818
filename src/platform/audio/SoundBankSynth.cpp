/*
 * Synthesises the game's sound clips from sines, filtered noise and envelopes. A maker allocates a
 * float buffer, or gets one filled with noise, mixes its layers in with Add or a per-sample loop,
 * and hands it to Finish, which sets the level and converts it to a clip. Build picks the maker by
 * name, and BuildAll runs Build for each entry of Names on several threads before passing the
 * results to the library from the calling thread. Makers share no mutable state and use fixed
 * seeds, which is what lets them run side by side and give the same clips each time.
 */
#include "platform/audio/SoundBankSynth.h"

#include "platform/audio/ClipLibrary.h"
#include "platform/audio/MusicSynth.h"
#include "platform/audio/Synth.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <system_error>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/resource.h>
#include <unistd.h>
#endif
#include <thread>

namespace engine {

using synth::Buffer;

namespace {

// Time in seconds becomes a sample index through this rate, and the filters get it along with
// their cut-off, so both stay in step with the rate given to the clip in Finish.
constexpr int R = SoundBankSynth::kSampleRate;

// Rounds to the nearest sample: 0.002 s is 88.2, so 88. The argument must not be negative, since
// the result is unsigned and a negative count would turn into a huge one.
size_t Samples(double seconds) {
    return static_cast<size_t>(std::lround(seconds * R));
}

// Adds `fn(t)` for `seconds` starting at `start`; indices past the end wrap when `wrap`
// (so the tails of a loop's last notes ring into its beginning) and are dropped otherwise.
void Add(Buffer& b, double start, double seconds, bool wrap,
         const std::function<float(double)>& fn) {
    const size_t first = Samples(start);
    const size_t count = Samples(seconds);
    // fn sees time from the start of the note, not of the buffer, and is called once per sample in
    // rising order. Callers rely on that order, because many of their functions advance a noise
    // generator or a filter on each call.
    for (size_t i = 0; i < count; ++i) {
        size_t at = first + i;
        if (at >= b.size()) {
            if (!wrap) {
                break;
            }
            // The remainder also copes with a sound longer than the buffer, which then laps it
            // more than once. Wrapping needs a buffer that is not empty, or this divides by zero.
            at %= b.size();
        }
        b[at] += fn(static_cast<double>(i) / R);
    }
}

// A short decaying tone with a few partials (ratio, gain), like a struck bell or a pluck.
std::function<float(double)> Bell(double hz, double decay,
                                  std::vector<std::pair<double, float>> partials) {
    // Captures by value, so the returned function owns its copy of the partials and stays valid
    // after the caller's list is gone.
    return [=](double t) {
        float sum = 0.0f;
        for (const auto& [ratio, gain] : partials) {
            sum += gain * synth::Sine(hz * ratio * t);
        }
        return sum * synth::AttackDecay(t, 0.004, decay);
    };
}

// A pitch sweeping exponentially from `from` Hz toward `to` Hz with time constant `tau`;
// returns the phase in cycles at time t.
double SweepPhase(double t, double from, double to, double tau) {
    // This is the integral of the momentary frequency to + (from - to) * exp(-t / tau);
    // multiplying that frequency by t instead would bend the pitch wrongly. For the kick (130 to
    // 48 Hz, tau 0.03) the pitch at t = 0.03 is 48 + 82 * 0.37, about 78 Hz.
    return to * t + (from - to) * tau * (1.0 - std::exp(-t / tau));
}

// Noise through a one-pole low-pass whose cut-off falls from `from` to `to` Hz.
Buffer SweptNoise(double seconds, uint32_t seed, double from, double to, double tau) {
    Buffer b(Samples(seconds));
    synth::Noise noise(seed);
    synth::OnePole lp1;
    synth::OnePole lp2;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / R;
        // Starts at `from` and closes in on `to`: with the cannon's 7000, 250 and 0.12 it is about
        // 2730 Hz after 0.12 s. The cut-off is set anew for each sample, so the sweep has no
        // audible steps.
        const double cutoff = to + (from - to) * std::exp(-t / tau);
        lp1.SetCutoff(cutoff, R);
        lp2.SetCutoff(cutoff, R);
        // Two filters in series fall off twice as steeply as one. Both keep their state from
        // sample to sample, so they must live outside the loop.
        b[i] = lp2.Low(lp1.Low(noise.Next()));
    }
    return b;
}

// Band-limited noise made into a seamless loop of `seconds`.
Buffer LoopNoise(double seconds, uint32_t seed, double lowHz, double highHz) {
    const size_t length = Samples(seconds);
    const size_t fade = Samples(0.25);
    // Makes a quarter second more noise than the loop needs, as material for CrossfadeLoop to
    // blend across the seam; noise has no period of its own that could make the ends meet.
    Buffer b(length + fade);
    synth::Noise noise(seed);
    synth::OnePole hp;
    synth::OnePole lp1;
    synth::OnePole lp2;
    hp.SetCutoff(lowHz, R);
    lp1.SetCutoff(highHz, R);
    lp2.SetCutoff(highHz, R);
    for (float& s : b) {
        s = lp2.Low(lp1.Low(hp.High(noise.Next())));
    }
    // Levels the noise here so that the mixing factors in Motor, Engine and TrackClatter mean the
    // same whatever the band; a narrow band would otherwise come out much quieter.
    synth::Normalize(b, 1.0f);
    synth::CrossfadeLoop(b, length, fade);
    return b;
}

// Soft saturation: rounds off the first transient so that the body of a blast, not its
// first spike, sets the level it is normalised to.
void Saturate(Buffer& b, float drive) {
    // The curve depends on the input level, so the level is fixed first and `drive` alone decides
    // how hard the sound is squashed. This also lets callers sum layers well beyond 1.
    synth::Normalize(b, 1.0f);
    // Dividing by tanh(drive) maps a full-scale sample back to 1. With drive 3 a sample of 0.5
    // becomes 0.905 / 0.995, about 0.91, and one of 0.1 becomes about 0.29, so quiet parts gain
    // most. A drive of zero would divide zero by zero.
    const float norm = std::tanh(drive);
    for (float& s : b) {
        s = std::tanh(drive * s) / norm;
    }
}

// Last step of the makers here: sets the final peak, which is also how loud the clip is relative
// to the rest of the bank, then converts. One-shots get 2 ms edge fades against clicks; loops must
// pass false, as a fade would leave a gap at each repeat.
AudioClipRef Finish(const char* name, Buffer b, float peak, bool oneShot) {
    synth::Normalize(b, peak);
    if (oneShot) {
        synth::FadeEdges(b, Samples(0.002));
    }
    return AudioClip::FromFloat(name, R, std::move(b));
}

// A motor whine: harmonics of `hz` with a gear-rattle flutter, over band noise. All periodic
// parts complete whole cycles in `seconds`, so the loop is seamless.
AudioClipRef Motor(const char* name, double hz, double flutterHz, uint32_t seed) {
    // With a loop of one second, hz and flutterHz must be whole numbers for the cycles to close at
    // the end. A different length would need their products with it to be whole.
    const double seconds = 1.0;
    Buffer b = LoopNoise(seconds, seed, 500.0, 2500.0);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / R;
        const float whine = synth::Sine(hz * t) + 0.45f * synth::Sine(2.0 * hz * t) +
                            0.2f * synth::Sine(3.0 * hz * t);
        // Swings between 0.5 and 1.0, so the whine pulses without ever falling silent.
        const float flutter = 0.75f + 0.25f * synth::Sine(flutterHz * t);
        b[i] = 0.25f * b[i] + 0.5f * whine * flutter;
    }
    return Finish(name, std::move(b), 0.8f, false);
}

// Fixes the second argument of SoftSaw, giving the one-argument function that the Wavetable in
// Music is built from; Saw5 does the same for Loss.
float Saw3(double cycles) {
    return synth::SoftSaw(cycles, 3);
}
float Saw5(double cycles) {
    return synth::SoftSaw(cycles, 5);
}

}  // namespace

AudioClipRef SoundBankSynth::Music() {
    // Four bars at 96 beats per minute: C, Am, F, G, with pad, arpeggio, bass and soft drums.
    constexpr double beat = 60.0 / 96.0;
    // Sixteen beats of 0.625 s make exactly 10 s. The four chords of four beats each must add up
    // to this, or the loop gets a hole or an overlap.
    constexpr int beats = 16;
    Buffer b(Samples(beat * beats));
    struct Chord {
        int bass;
        std::array<int, 3> pad;
    };
    const std::array<Chord, 4> chords = {
        {{48, {60, 64, 67}}, {45, {60, 64, 69}}, {41, {60, 65, 69}}, {43, {59, 62, 67}}}};
    // Captured by reference below, which is fine because Add has finished calling the function by
    // the time it returns.
    const synth::Wavetable saw(&Saw3);
    for (size_t c = 0; c < chords.size(); ++c) {
        const double start = static_cast<double>(c) * 4.0 * beat;
        const double hold = 4.0 * beat;
        for (int note : chords[c].pad) {
            const double hz = synth::NoteHz(note);
            // The pad lasts 1.5 s past its 2.5 s bar so that chords melt into each other. The last
            // one starts at 7.5 s and ends at 11.5 s, so its final 1.5 s land under the first
            // chord.
            Add(b, start, hold + 1.5, true, [=, &saw](double t) {
                const double rise = std::min(t / 0.35, 1.0);
                // At the end of the tail this is exp(-1.5 / 0.35), about 0.014, low enough to stop
                // without a click.
                const double fall = t < hold ? 1.0 : std::exp(-(t - hold) / 0.35);
                return static_cast<float>(0.07 * rise * fall) * saw(hz * t);
            });
        }
        for (int step = 0; step < 8; ++step) {
            const int pattern[4] = {0, 1, 2, 1};
            // Walks up and down the chord an octave above the pad, two notes to the beat: for C
            // that is 72, 76, 79, 76, played twice. Each note rings 0.6 s, over the start of the
            // next one 0.31 s later.
            const double hz = synth::NoteHz(chords[c].pad[pattern[step % 4]] + 12);
            Add(b, start + step * beat * 0.5, 0.6, true, [=](double t) {
                return 0.06f * synth::Triangle(hz * t) * synth::AttackDecay(t, 0.005, 0.15);
            });
        }
        for (int q = 0; q < 4; ++q) {
            // Three low notes, then a jump of an octave on the fourth beat: 36, 36, 36, 48 for C.
            const double hz = synth::NoteHz(chords[c].bass - 12 + (q == 3 ? 12 : 0));
            Add(b, start + q * beat, beat, true, [=](double t) {
                const float tone = synth::Sine(hz * t) + 0.25f * synth::Sine(2.0 * hz * t);
                // The second factor ramps to zero over the last 20 ms of the beat; the decay alone
                // would still be audible there and the cut would click.
                const float env = synth::AttackDecay(t, 0.01, 0.25) *
                                  static_cast<float>(std::min(1.0, (beat - t) / 0.02));
                return 0.22f * tone * env;
            });
        }
    }
    // One generator serves all snares and hats, so each hit sounds a little different. Adding,
    // removing or reordering hits changes the noise of those that follow.
    synth::Noise noise(7);
    for (int i = 0; i < beats; ++i) {
        const double at = i * beat;
        if (i % 2 == 0) {  // kick
            Add(b, at, 0.4, true, [](double t) {
                return 0.35f * synth::Sine(SweepPhase(t, 130.0, 48.0, 0.03)) *
                       synth::AttackDecay(t, 0.002, 0.12);
            });
        } else {  // soft snare: noise and a low tone
            // Held by shared_ptr because the lambda is const and std::function may copy it: the
            // filter can still change its state, and copies would share it. A fresh filter per hit
            // keeps the last one's state out.
            auto lp = std::make_shared<synth::OnePole>();
            lp->SetCutoff(3000.0, R);
            Add(b, at, 0.3, true, [&noise, lp](double t) {
                return (0.08f * lp->Low(noise.Next()) + 0.05f * synth::Sine(185.0 * t)) *
                       synth::AttackDecay(t, 0.002, 0.07);
            });
        }
        auto hp = std::make_shared<synth::OnePole>();
        hp->SetCutoff(7000.0, R);
        Add(b, at + beat * 0.5, 0.1, true, [&noise, hp](double t) {  // off-beat hat
            return 0.05f * hp->High(noise.Next()) * synth::AttackDecay(t, 0.001, 0.02);
        });
    }
    return Finish("music", std::move(b), 0.7f, false);
}

AudioClipRef SoundBankSynth::Click() {
    Buffer b(Samples(0.05));
    synth::Noise noise(11);
    synth::OnePole hp;
    hp.SetCutoff(3000.0, R);
    // A noise tick that decays in about 3 ms gives the snap, and a slightly longer 1800 Hz tone
    // gives it pitch.
    Add(b, 0.0, 0.05, false, [&](double t) {
        return 0.5f * hp.High(noise.Next()) * synth::AttackDecay(t, 0.0005, 0.003) +
               0.6f * synth::Sine(1800.0 * t) * synth::AttackDecay(t, 0.001, 0.008);
    });
    return Finish("click", std::move(b), 0.8f, true);
}

AudioClipRef SoundBankSynth::Lock() {
    Buffer b(Samples(0.26));
    for (const auto& [at, hz] : {std::pair{0.0, 1320.0}, std::pair{0.12, 1760.0}}) {
        Add(b, at, 0.09, false, [hz = hz](double t) {
            // A trapezoid: up in 3 ms, flat, and down to zero over the last 10 ms. At t = 0.085
            // the third term is 0.5 and wins. The 0.09 must match the length passed to Add, or the
            // beep ends with a step.
            const double gate = std::min({t / 0.003, 1.0, (0.09 - t) / 0.01});
            return static_cast<float>(gate) *
                   (synth::Sine(hz * t) + 0.3f * synth::Sine(3.0 * hz * t));
        });
    }
    return Finish("lock", std::move(b), 0.7f, true);
}

AudioClipRef SoundBankSynth::Reload() {
    Buffer b(Samples(0.75));
    // Shared by both clacks, so the second continues the noise rather than repeating the first.
    synth::Noise noise(13);
    for (double at : {0.0, 0.11}) {  // the breech: two metal clacks
        auto lp = std::make_shared<synth::OnePole>();
        lp->SetCutoff(2500.0, R);
        Add(b, at, 0.08, false, [&noise, lp](double t) {
            return (0.7f * lp->Low(noise.Next()) + 0.4f * synth::Sine(95.0 * t)) *
                   synth::AttackDecay(t, 0.0005, 0.015);
        });
    }
    // Two chime notes, the higher one 80 ms later. The second ends at 0.3 + 0.45 = 0.75 s, just
    // filling the buffer; anything longer would be cut off.
    Add(b, 0.22, 0.5, false, Bell(1568.0, 0.12, {{1.0, 0.5f}, {2.0, 0.15f}}));
    Add(b, 0.3, 0.45, false, Bell(2093.0, 0.15, {{1.0, 0.5f}, {2.0, 0.15f}}));
    return Finish("reload", std::move(b), 0.8f, true);
}

AudioClipRef SoundBankSynth::Win() {
    Buffer b(Samples(2.0));
    const std::vector<std::pair<double, float>> partials = {{1.0, 0.6f}, {2.0, 0.2f}, {3.0, 0.08f}};
    const int run[3] = {72, 76, 79};
    // A quick run of three notes 0.14 s apart; the chord then enters at 0.45 s with the same notes
    // plus the upper octave, and its 1.55 s reach exactly to the end of the 2 s buffer.
    for (int i = 0; i < 3; ++i) {
        Add(b, i * 0.14, 0.5, false, Bell(synth::NoteHz(run[i]), 0.18, partials));
    }
    for (int note : {72, 76, 79, 84}) {
        Add(b, 0.45, 1.55, false, Bell(synth::NoteHz(note), 0.45, partials));
    }
    return Finish("win", std::move(b), 0.85f, true);
}

AudioClipRef SoundBankSynth::Loss() {
    Buffer b(Samples(2.3));
    struct Step {
        double at;
        int note;
        double decay;
    };
    const synth::Wavetable saw(&Saw5);
    // The last step starts at 0.6 s and runs 1.7 s, which gives the buffer its 2.3 s. Its longer
    // decay also marks it as the note that droops, so shortening it to 0.5 or less would turn the
    // droop off.
    for (const Step s : {Step{0.0, 67, 0.25}, Step{0.3, 63, 0.25}, Step{0.6, 60, 0.6}}) {
        const double hz = synth::NoteHz(s.note);
        auto lp = std::make_shared<synth::OnePole>();
        lp->SetCutoff(1500.0, R);
        Add(b, s.at, 1.7, false, [=, &saw](double t) {
            // The last note sags and wavers.
            const double droop = s.decay > 0.5 ? 1.0 - 0.03 * std::min(t, 1.0) : 1.0;
            // The sine term is a 5 Hz vibrato and applies to each note. Being added to the phase,
            // it moves the pitch by its slope, 0.002 * 2 pi, or about 1.3 percent either way.
            const double phase =
                hz * droop * t + 0.002 * hz * std::sin(2.0 * 3.14159 * 5.0 * t) / 5.0;
            return lp->Low(saw(phase)) * synth::AttackDecay(t, 0.02, s.decay);
        });
    }
    return Finish("loss", std::move(b), 0.8f, true);
}

AudioClipRef SoundBankSynth::Buy() {
    Buffer b(Samples(0.8));
    // Ratios that are not whole numbers make the tone ring like metal rather than sound like a
    // plucked string.
    const std::vector<std::pair<double, float>> coin = {{1.0, 0.6f}, {2.76, 0.2f}, {5.4, 0.08f}};
    Add(b, 0.0, 0.8, false, Bell(988.0, 0.12, coin));
    Add(b, 0.08, 0.72, false, Bell(1319.0, 0.25, coin));
    return Finish("buy", std::move(b), 0.8f, true);
}

AudioClipRef SoundBankSynth::BuyFailed() {
    Buffer b(Samples(0.4));
    for (double at : {0.0, 0.2}) {
        auto lp = std::make_shared<synth::OnePole>();
        lp->SetCutoff(900.0, R);
        Add(b, at, 0.15, false, [lp](double t) {
            // The gate multiplies the filter's output, not its input, so the buzz really reaches
            // zero at 0.15 s with no filter tail left to be cut.
            const double gate = std::min({t / 0.005, 1.0, (0.15 - t) / 0.02});
            return static_cast<float>(gate) * lp->Low(synth::SoftSaw(98.0 * t, 12));
        });
    }
    return Finish("buy_failed", std::move(b), 0.75f, true);
}

AudioClipRef SoundBankSynth::Coin() {
    Buffer b(Samples(0.08));
    // A decay of 20 ms keeps it to a tick, short enough to be repeated quickly.
    Add(b, 0.0, 0.08, false, Bell(2637.0, 0.02, {{1.0, 0.7f}, {1.5, 0.2f}}));
    return Finish("coin", std::move(b), 0.7f, true);
}

AudioClipRef SoundBankSynth::Engine() {
    // Two seconds of a 36 Hz firing rumble (72 whole cycles) with a 9 Hz lope.
    const double seconds = 2.0;
    Buffer b = LoopNoise(seconds, 17, 30.0, 220.0);
    const float harmonics[8] = {1.0f, 0.7f, 0.5f, 0.45f, 0.25f, 0.2f, 0.12f, 0.08f};
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / R;
        float sum = 0.0f;
        for (int k = 0; k < 8; ++k) {
            // Harmonics from 36 to 288 Hz. Each completes whole cycles in 2 s, as does the lope
            // with 18, which keeps the seam silent; new frequencies must be multiples of 0.5 Hz.
            sum += harmonics[k] * synth::Sine(36.0 * (k + 1) * t);
        }
        const float lope = 0.8f + 0.2f * synth::Sine(9.0 * t);
        b[i] = 0.35f * b[i] + 0.5f * sum * lope;
    }
    // Low in the bank: the engine runs under every event sound.
    return Finish("engine", std::move(b), 0.4f, false);
}

AudioClipRef SoundBankSynth::Impact() {
    Buffer b(Samples(0.45));
    synth::Noise noise(19);
    synth::OnePole lp;
    lp.SetCutoff(400.0, R);
    // A falling sine gives the body of the thump, and dull noise with half its decay time gives
    // the contact.
    Add(b, 0.0, 0.45, false, [&](double t) {
        return 0.8f * synth::Sine(SweepPhase(t, 100.0, 45.0, 0.05)) *
                   synth::AttackDecay(t, 0.002, 0.1) +
               0.6f * lp.Low(noise.Next()) * synth::AttackDecay(t, 0.001, 0.05);
    });
    return Finish("impact", std::move(b), 0.9f, true);
}

AudioClipRef SoundBankSynth::TurretMotor() {
    return Motor("turret_motor", 220.0, 30.0, 23);
}

// The same recipe as the turret with pitch and flutter both raised by half, and another seed so
// that the two noise beds differ when heard together.
AudioClipRef SoundBankSynth::GunMotor() {
    return Motor("gun_motor", 330.0, 45.0, 29);
}

AudioClipRef SoundBankSynth::Cannon() {
    const double seconds = 1.6;
    Buffer b = SweptNoise(seconds, 31, 7000.0, 250.0, 0.12);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / R;
        // The buffer holds the swept noise on entry and is overwritten sample by sample with the
        // finished mix. The sum may exceed 1, since Saturate levels it before shaping.
        const float blast = 3.0f * b[i] * synth::AttackDecay(t, 0.002, 0.3);
        const float boom = 0.8f * synth::Sine(SweepPhase(t, 70.0, 32.0, 0.15)) *
                           synth::AttackDecay(t, 0.003, 0.35);
        b[i] = blast + boom;
    }
    Saturate(b, 3.0f);
    return Finish("cannon", std::move(b), 0.95f, true);
}

AudioClipRef SoundBankSynth::Explosion() {
    const double seconds = 2.6;
    Buffer b = SweptNoise(seconds, 37, 3000.0, 180.0, 0.5);
    // A generator of its own, so that the sparks do not follow the noise of the blast.
    synth::Noise crackle(41);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / R;
        // Sparse debris crackles, thinning out as the blast dies.
        const float spark =
            crackle.Next() > 1.0f - 0.004f * static_cast<float>(std::exp(-t / 0.6)) ? 0.5f : 0.0f;
        // The boom swells over 10 ms and outlasts the noise, so the explosion ends in low rumble
        // rather than hiss.
        const float rumble =
            0.7f * synth::Sine(SweepPhase(t, 55.0, 28.0, 0.4)) * synth::AttackDecay(t, 0.01, 0.8);
        b[i] = 3.0f * b[i] * synth::AttackDecay(t, 0.008, 0.6) + rumble +
               spark * synth::AttackDecay(t, 0.0, 0.8);
    }
    Saturate(b, 3.0f);
    return Finish("explosion", std::move(b), 0.95f, true);
}

AudioClipRef SoundBankSynth::TrackClatter() {
    // One second of 14 link strikes: each a short metallic tick over a bump, with the
    // strength varied from a seed; a low grind under it. Strikes wrap round the end.
    const double seconds = 1.0;
    Buffer b = LoopNoise(seconds, 43, 60.0, 400.0);
    // Turns the levelled noise down to a bed before the strikes are added on top.
    for (float& s : b) {
        s *= 0.18f;
    }
    synth::Noise vary(47);
    constexpr int kStrikes = 14;
    for (int i = 0; i < kStrikes; ++i) {
        // Places each strike near the start of its fourteenth of a second, shifted by a tenth of a
        // slot at most if the noise stays within -1 to 1. The 0.15 then keeps the first strike
        // from starting before zero. The last can start at about 0.946 s and end past 1 s, hence
        // the wrapping.
        const double at = (i + 0.15 + 0.1 * vary.Next()) * seconds / kStrikes;
        const float strength = 0.75f + 0.25f * vary.Next();
        const double ring = 1900.0 + 500.0 * vary.Next();
        // Seeds 53 to 66, one per strike, so no two ticks are alike. The noise and filter are
        // shared pointers since the lambda copies what it captures but must advance them.
        auto noise = std::make_shared<synth::Noise>(static_cast<uint32_t>(53 + i));
        auto hp = std::make_shared<synth::OnePole>();
        hp->SetCutoff(1200.0, R);
        Add(b, at, 0.06, true, [=](double t) {
            const float tick = hp->High(noise->Next()) * synth::AttackDecay(t, 0.0005, 0.006);
            const float clank = 0.5f * synth::Sine(ring * t) * synth::AttackDecay(t, 0.0005, 0.012);
            const float bump = 0.6f * synth::Sine(SweepPhase(t, 160.0, 70.0, 0.01)) *
                               synth::AttackDecay(t, 0.001, 0.02);
            return strength * (tick + clank + bump);
        });
    }
    return Finish("track_clatter", std::move(b), 0.75f, false);
}

AudioClipRef SoundBankSynth::CannonFar() {
    // Distance takes the highs: the noise is dark from the start and the boom rolls on.
    const double seconds = 2.4;
    Buffer b = SweptNoise(seconds, 59, 1400.0, 120.0, 0.25);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / R;
        // The noise swells over 15 ms instead of the near cannon's 2 ms, which removes the crack.
        const float rumble = 2.5f * b[i] * synth::AttackDecay(t, 0.015, 0.55);
        const float boom =
            0.9f * synth::Sine(SweepPhase(t, 55.0, 30.0, 0.3)) * synth::AttackDecay(t, 0.02, 0.5);
        // A late echo off the hills.
        const float echo = 0.35f * synth::Sine(SweepPhase(t - 0.45, 50.0, 30.0, 0.3)) *
                           synth::AttackDecay(t - 0.45, 0.03, 0.4);
        // For the first 0.45 s the echo's sweep and envelope are given negative times, so its
        // silence until then rests on AttackDecay returning zero for them.
        b[i] = rumble + boom + echo;
    }
    Saturate(b, 3.0f);
    return Finish("cannon_far", std::move(b), 0.9f, true);
}

AudioClipRef SoundBankSynth::Ricochet() {
    Buffer b(Samples(0.9));
    synth::Noise noise(61);
    synth::OnePole hp;
    hp.SetCutoff(2500.0, R);
    Add(b, 0.0, 0.9, false, [&](double t) {
        const float clank = hp.High(noise.Next()) * synth::AttackDecay(t, 0.0005, 0.02) +
                            0.6f * (synth::Sine(1250.0 * t) + 0.5f * synth::Sine(3170.0 * t)) *
                                synth::AttackDecay(t, 0.0005, 0.05);
        // The shell tumbling away: a whine sweeping down from 3.2 kHz with a flutter.
        const double whinePhase = SweepPhase(t, 3200.0, 700.0, 0.35);
        const float flutter = 0.7f + 0.3f * synth::Sine(23.0 * t);
        // The envelope starts 20 ms late so the clank is heard first, while the sweep already runs
        // from zero; after 0.35 s the whine is down to about 1620 Hz.
        const float whine =
            0.45f * synth::Sine(whinePhase) * flutter * synth::AttackDecay(t - 0.02, 0.03, 0.3);
        return clank + whine;
    });
    return Finish("ricochet", std::move(b), 0.85f, true);
}

AudioClipRef SoundBankSynth::Penetration() {
    Buffer b(Samples(1.2));
    synth::Noise noise(67);
    synth::OnePole lp;
    lp.SetCutoff(5000.0, R);
    // Inharmonic partials of a struck steel plate.
    const std::array<std::pair<double, float>, 4> plate = {
        {{317.0, 0.5f}, {851.0, 0.35f}, {1423.0, 0.25f}, {2210.0, 0.15f}}};
    // Noise, plate and thump start together, and their decays of 0.06, 0.3 and 0.12 s leave the
    // ringing plate as the last thing heard. The plate pairs hold frequencies in Hz, not ratios as
    // Bell expects.
    Add(b, 0.0, 1.2, false, [&](double t) {
        const float crunch = 1.2f * lp.Low(noise.Next()) * synth::AttackDecay(t, 0.001, 0.06);
        float ring = 0.0f;
        for (const auto& [hz, gain] : plate) {
            ring += gain * synth::Sine(hz * t);
        }
        const float thump = 0.8f * synth::Sine(SweepPhase(t, 120.0, 50.0, 0.04)) *
                            synth::AttackDecay(t, 0.001, 0.12);
        return crunch + ring * synth::AttackDecay(t, 0.001, 0.3) + thump;
    });
    Saturate(b, 3.0f);
    return Finish("penetration", std::move(b), 0.9f, true);
}

AudioClipRef SoundBankSynth::GroundHit() {
    const double seconds = 1.1;
    Buffer b = SweptNoise(seconds, 71, 2500.0, 300.0, 0.15);
    synth::Noise grit(73);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / R;
        const float thud = 0.9f * synth::Sine(SweepPhase(t, 90.0, 38.0, 0.06)) *
                           synth::AttackDecay(t, 0.002, 0.15);
        // Clods and grit pattering down after the thud.
        const float patter = grit.Next() > 0.985f ? 0.3f * grit.Next() : 0.0f;
        // The patter's envelope is shifted by 0.1 s and rises slowly, so the grit comes after the
        // thud has mostly died away.
        b[i] = 2.0f * b[i] * synth::AttackDecay(t, 0.002, 0.12) + thud +
               patter * synth::AttackDecay(t - 0.1, 0.1, 0.3);
    }
    Saturate(b, 3.0f);
    return Finish("ground_hit", std::move(b), 0.85f, true);
}

// BuildAll makes and adds the clips by this list, so a new sound needs an entry here and one in
// Build's table. A name listed only here would give a null clip.
const std::vector<std::string_view>& SoundBankSynth::Names() {
    static const std::vector<std::string_view> names = {
        "music",      "click",      "lock",        "reload",     "win",          "loss",
        "buy",        "buy_failed", "coin",        "engine",     "impact",       "turret_motor",
        "gun_motor",  "cannon",     "explosion",   "menu_music", "battle_music", "track_clatter",
        "cannon_far", "ricochet",   "penetration", "ground_hit"};
    return names;
}

// Must agree with how each clip is made: those built here are the ones that pass false to Finish
// and so have no edge fades.
const std::vector<std::string_view>& SoundBankSynth::LoopNames() {
    static const std::vector<std::string_view> names = {
        "music",      "engine",       "turret_motor", "gun_motor",
        "menu_music", "battle_music", "track_clatter"};
    return names;
}

AudioClipRef SoundBankSynth::Build(std::string_view name) {
    using Maker = AudioClipRef (*)();
    // Read-only after its first use, and the language makes that first initialisation thread-safe,
    // so the workers of BuildAll can call Build at the same time.
    static const std::pair<std::string_view, Maker> makers[] = {
        {"music", &Music},
        {"menu_music", &MusicSynth::MenuLoop},
        {"battle_music", &MusicSynth::BattleLoop},
        {"click", &Click},
        {"lock", &Lock},
        {"reload", &Reload},
        {"win", &Win},
        {"loss", &Loss},
        {"buy", &Buy},
        {"buy_failed", &BuyFailed},
        {"coin", &Coin},
        {"engine", &Engine},
        {"impact", &Impact},
        {"turret_motor", &TurretMotor},
        {"gun_motor", &GunMotor},
        {"cannon", &Cannon},
        {"explosion", &Explosion},
        {"track_clatter", &TrackClatter},
        {"cannon_far", &CannonFar},
        {"ricochet", &Ricochet},
        {"penetration", &Penetration},
        {"ground_hit", &GroundHit}};
    for (const auto& [n, make] : makers) {
        if (n == name) {
            return make();
        }
    }
    return nullptr;
}

// The priority must drop before BuildAll starts its threads, because they take it over when
// created. It is not raised again afterwards, so call this from a thread with no further urgent
// work. If the system refuses, the clips are still built, only at normal priority.
void SoundBankSynth::BuildAllInBackground(ClipLibrary& library) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    // Linux gives each thread its own niceness, and the helper threads inherit it; the
    // calling thread is the start-up's own worker and ends with the bank.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
#endif
    BuildAll(library);
}

void SoundBankSynth::BuildAll(ClipLibrary& library) {
    // The clips do not depend on each other and each is made from its own seeds, so they are
    // made side by side on a few threads; the result is the same as one after another.
    const std::vector<std::string_view>& names = Names();
    // One slot per name, sized up front: each worker writes only the slots it has claimed, so no
    // lock is needed and nothing moves in memory.
    std::vector<AudioClipRef> clips(names.size());
    // The long music loops first, so that no thread starts one when the rest is nearly done.
    std::vector<size_t> order;
    // The first pass takes the names ending in "music" (indices 0, 15 and 16), the second takes
    // the rest in list order.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < names.size(); ++i) {
            if (names[i].ends_with("music") == (pass == 0)) {
                order.push_back(i);
            }
        }
    }
    std::atomic<size_t> next{0};
    auto work = [&] {
        // The atomic increment hands each index to exactly one thread, and a thread that finishes
        // early simply takes the next. Each one stops when it draws a number past the end.
        for (size_t k = next++; k < order.size(); k = next++) {
            clips[order[k]] = Build(names[order[k]]);
        }
    };
    std::vector<std::thread> workers;
#ifndef __EMSCRIPTEN__
    // The count may be reported as 0, which is treated as 1. One is taken off for the calling
    // thread: 4 cores give 3 helpers, 16 give 7, and a single core none.
    const unsigned helpers = std::min(std::max(std::thread::hardware_concurrency(), 1u), 8u) - 1;
    try {
        for (unsigned i = 0; i < helpers; ++i) {
            workers.emplace_back(work);
        }
    } catch (const std::system_error&) {
        // No threads to be had: the calling thread makes the rest.
    }
#endif
    // The calling thread works too, so the bank gets finished even with no helpers at all.
    work();
    // Joining comes before the results are read, and also before the locals the workers hold by
    // reference go away. Helpers started before a failed thread creation are in the list and are
    // joined as well.
    for (std::thread& worker : workers) {
        worker.join();
    }
    // Adding happens on the calling thread alone and in the order of Names, whichever clip was
    // finished first.
    for (AudioClipRef& clip : clips) {
        library.Add(std::move(clip));
    }
}

}  // namespace engine
