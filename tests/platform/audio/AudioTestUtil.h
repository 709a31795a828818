/*
 * Makes a test signal and measures what a mix does to it. Tone builds a clip of known pitch and
 * level; Rms and ZeroCrossings then read rendered stereo, where channel 0 is the even samples and
 * channel 1 the odd ones.
 */
#pragma once

#include "platform/audio/AudioClip.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace audiotest {

/// A mono sine tone.
inline engine::AudioClipRef Tone(float hz, float seconds, int rate = 48000, float amp = 0.5f) {
    std::vector<float> s(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i) {
        s[i] = amp * std::sin(2.0f * std::numbers::pi_v<float> * hz * static_cast<float>(i) /
                              static_cast<float>(rate));
    }
    return engine::AudioClip::FromFloat("tone", rate, std::move(s));
}

/// RMS of one channel of interleaved stereo.
inline double Rms(const std::vector<float>& stereo, int channel) {
    double sum = 0.0;
    size_t n = 0;
    for (size_t i = static_cast<size_t>(channel); i < stereo.size(); i += 2, ++n) {
        sum += static_cast<double>(stereo[i]) * stereo[i];
    }
    // An empty buffer counts as silence rather than dividing by zero.
    return n == 0 ? 0.0 : std::sqrt(sum / static_cast<double>(n));
}

/// Sign changes in one channel of interleaved stereo.
inline int ZeroCrossings(const std::vector<float>& stereo, int channel) {
    int count = 0;
    for (size_t i = static_cast<size_t>(channel) + 2; i < stereo.size(); i += 2) {
        // Zero counts as positive, so an all-zero channel gives no crossings.
        if ((stereo[i - 2] < 0.0f) != (stereo[i] < 0.0f)) {
            ++count;
        }
    }
    return count;
}

}  // namespace audiotest
