#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/// Small building blocks for synthesising sounds: oscillators, envelopes, noise, filters and
/// buffer helpers. Everything is deterministic.
namespace engine::synth {

/// A mono sample buffer.
using Buffer = std::vector<float>;

/// Sine of a phase given in cycles.
float Sine(double cycles);
/// Band-limited-enough saw from a few harmonics (soft, no aliasing at game pitches).
float SoftSaw(double cycles, int harmonics);
/// Triangle wave, phase in cycles.
float Triangle(double cycles);
/// Frequency of a MIDI note number (69 = A4 = 440 Hz).
double NoteHz(int midiNote);
/// Attack-decay envelope: linear rise over `attack` s, then exponential fall with time
/// constant `decay` s.
float AttackDecay(double t, double attack, double decay);

/// One cycle of a waveform sampled into a table, read with linear interpolation: a fast
/// stand-in for waveforms that cost several sines per sample.
class Wavetable {
  public:
    /// Samples `cycle` (phase in [0, 1) to value) at `size` points.
    Wavetable(float (*cycle)(double), int size = 4096);
    /// The waveform at a phase in cycles.
    float operator()(double cycles) const;

  private:
    std::vector<float> table_;
};

/// White noise from a fixed seed.
class Noise {
  public:
    explicit Noise(uint32_t seed) : state_(seed != 0 ? seed : 1u) {}
    /// Next value in [-1, 1].
    float Next();

  private:
    uint32_t state_;
};

/// One-pole low-pass filter.
class OnePole {
  public:
    /// Sets the cut-off frequency.
    void SetCutoff(double hz, int sampleRate);
    /// Filters one sample.
    float Low(float x) { return y_ += a_ * (x - y_); }
    /// High-passed output: the input minus its low-passed part.
    float High(float x) { return x - Low(x); }

  private:
    float a_ = 1.0f;
    float y_ = 0.0f;
};

/// Scales a buffer so that its largest magnitude is `peak`.
void Normalize(Buffer& b, float peak);
/// Turns the first `length + fade` samples into a seamless loop of `length` samples by
/// cross-fading the tail over the head.
void CrossfadeLoop(Buffer& b, std::size_t length, std::size_t fade);
/// Fades the first and last `samples` in and out (removes clicks at the ends of one-shots).
void FadeEdges(Buffer& b, std::size_t samples);

}  // namespace engine::synth
