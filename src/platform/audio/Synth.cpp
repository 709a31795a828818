/*
 * Generates mono float samples and shapes finished buffers. The waveform functions take phase in
 * cycles, not radians, and a function of phase alone can be captured in a Wavetable for cheaper
 * reads. Noise and the filter carry state from one sample to the next, so their output depends on
 * the order of calls. The buffer functions work in place, and CrossfadeLoop also changes the
 * length.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::synth {

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;
}

float Sine(double cycles) {
    return static_cast<float>(std::sin(kTwoPi * cycles));
}

float SoftSaw(double cycles, int harmonics) {
    double sum = 0.0;
    for (int k = 1; k <= harmonics; ++k) {
        sum += std::sin(kTwoPi * cycles * k) / k;
    }
    // With many harmonics the sum nears a ramp between pi/2 and -pi/2, which 0.55 brings to about
    // 0.86.
    return static_cast<float>(sum * 0.55);
}

float Triangle(double cycles) {
    // Floor, unlike truncation, wraps negative phases too: -0.25 becomes 0.75.
    const double f = cycles - std::floor(cycles);
    return static_cast<float>(f < 0.5 ? 4.0 * f - 1.0 : 3.0 - 4.0 * f);
}

double NoteHz(int midiNote) {
    return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0);
}

float AttackDecay(double t, double attack, double decay) {
    if (t < 0.0) {
        return 0.0f;
    }
    // With an attack of 0 this branch is never taken, so the division cannot be by zero.
    if (t < attack) {
        return static_cast<float>(t / attack);
    }
    return static_cast<float>(std::exp(-(t - attack) / decay));
}

Wavetable::Wavetable(float (*cycle)(double), int size) : table_(static_cast<size_t>(size) + 1) {
    for (int i = 0; i <= size; ++i) {
        // The extra last entry repeats the first point, so interpolation after point size - 1
        // blends back to the start of the cycle.
        table_[static_cast<size_t>(i)] = cycle(static_cast<double>(i % size) / size);
    }
}

float Wavetable::operator()(double cycles) const {
    const double size = static_cast<double>(table_.size() - 1);
    const double x = (cycles - std::floor(cycles)) * size;
    const auto i = static_cast<size_t>(x);
    const float f = static_cast<float>(x - static_cast<double>(i));
    return table_[i] + f * (table_[i + 1] - table_[i]);
}

float Noise::Next() {
    // xorshift32: fast and the same on every platform.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_) / 2147483648.0f - 1.0f;
}

void OnePole::SetCutoff(double hz, int sampleRate) {
    // For example, 1000 Hz at 48000 samples per second gives about 0.123; higher cut-offs approach
    // 1, which passes the input through.
    a_ = static_cast<float>(1.0 - std::exp(-kTwoPi * hz / sampleRate));
}

void Normalize(Buffer& b, float peak) {
    float max = 0.0f;
    for (float s : b) {
        max = std::max(max, std::abs(s));
    }
    // A silent or empty buffer has no peak to scale by and stays as it is.
    if (max > 0.0f) {
        const float k = peak / max;
        for (float& s : b) {
            s *= k;
        }
    }
}

void CrossfadeLoop(Buffer& b, size_t length, size_t fade) {
    // The size test keeps the unsigned subtraction from wrapping when the buffer is shorter than
    // the loop.
    fade = std::min(fade, b.size() > length ? b.size() - length : 0);
    for (size_t i = 0; i < fade; ++i) {
        // Equal-power curves keep uncorrelated noise at a steady level through the seam.
        const double x = (static_cast<double>(i) + 0.5) / static_cast<double>(fade);
        const double in = std::sin(x * std::numbers::pi / 2.0);
        const double out = std::cos(x * std::numbers::pi / 2.0);
        // The head starts as the audio that followed the loop's last sample, so jumping back to
        // index 0 continues it.
        b[i] = static_cast<float>(b[i] * in + b[length + i] * out);
    }
    b.resize(length);
}

void FadeEdges(Buffer& b, size_t samples) {
    // Half the buffer at most, so the two ramps never overlap.
    samples = std::min(samples, b.size() / 2);
    for (size_t i = 0; i < samples; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(samples);
        b[i] *= g;
        b[b.size() - 1 - i] *= g;
    }
}

}  // namespace engine::synth
