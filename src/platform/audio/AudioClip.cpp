/*
 * Builds clips from float or 16-bit samples and converts clip references to and from names in
 * data. Both factories end in the constructor, which does the clean-up of rate and samples. Read
 * resolves names through the global ClipLibrary.
 */
#include "platform/audio/AudioClip.h"

#include "platform/audio/ClipLibrary.h"

#include <algorithm>
#include <cmath>

namespace engine {

// A rate below 1 is raised to 1, so length() cannot divide by zero.
AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)), sampleRate_(std::max(sampleRate, 1)), samples_(std::move(samples)) {
    // Keep the data playable whatever the producer did: no NaN, nothing beyond full scale.
    for (float& s : samples_) {
        // Clamping alone would let NaN through. Infinities also become silence, while 1.7 becomes
        // 1.0.
        s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    }
}

std::shared_ptr<const AudioClip> AudioClip::FromFloat(std::string name, int sampleRate,
                                                      std::vector<float> samples) {
    return std::make_shared<const AudioClip>(std::move(name), sampleRate, std::move(samples));
}

std::shared_ptr<const AudioClip> AudioClip::FromInt16(std::string name, int sampleRate,
                                                      std::span<const int16_t> samples) {
    std::vector<float> floats(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        // Dividing by 32768 maps -32768 to exactly -1.0 and 32767 to just under 1.0.
        floats[i] = static_cast<float>(samples[i]) / 32768.0f;
    }
    return FromFloat(std::move(name), sampleRate, std::move(floats));
}

float AudioClip::length() const {
    return static_cast<float>(static_cast<double>(samples_.size()) / sampleRate_);
}

Value FieldTraits<AudioClipRef>::Write(const AudioClipRef& v) {
    return v ? Value(v->name()) : Value(nullptr);
}

bool FieldTraits<AudioClipRef>::Read(const Value& in, AudioClipRef& out, FieldReadContext& context,
                                     std::string& error) {
    if (in.isNull()) {
        out = nullptr;
        return true;
    }
    if (!in.isString()) {
        error = "expected an audio clip name or null";
        return false;
    }
    // While validating, any string passes without a lookup and the output is left untouched.
    if (context.validating()) {
        return true;
    }
    out = ClipLibrary::Global().Find(in.asString());
    // On an unknown name the output has already been overwritten with null.
    if (!out) {
        error = "unknown audio clip \"" + in.asString() + "\"";
        return false;
    }
    return true;
}

}  // namespace engine
