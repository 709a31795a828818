#pragma once

// FieldTraits.h needs GameObject complete (it instantiates Ref<GameObject>).
#include "platform/scene/FieldTraits.h"
#include "platform/scene/GameObject.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// A mono sound: PCM samples in [-1, 1] at a sample rate, with a name. Immutable once made;
/// shared by every source that plays it.
class AudioClip {
  public:
    /// Makes a clip from float samples.
    static std::shared_ptr<const AudioClip> FromFloat(std::string name, int sampleRate,
                                                      std::vector<float> samples);
    /// Makes a clip from 16-bit samples.
    static std::shared_ptr<const AudioClip> FromInt16(std::string name, int sampleRate,
                                                      std::span<const int16_t> samples);

    /// The clip's name, under which a clip library finds it.
    const std::string& name() const { return name_; }
    /// Samples per second.
    int sampleRate() const { return sampleRate_; }
    /// The samples, one per frame.
    const std::vector<float>& samples() const { return samples_; }
    /// Number of sample frames.
    size_t frameCount() const { return samples_.size(); }
    /// Duration in seconds at normal pitch.
    float length() const;

    AudioClip(std::string name, int sampleRate, std::vector<float> samples);

  private:
    std::string name_;
    int sampleRate_;
    std::vector<float> samples_;
};

/// A reference to a clip: the clip's name in data files, the clip at run time.
using AudioClipRef = std::shared_ptr<const AudioClip>;

/// Clip references read a name (or null) and look it up in the global clip library.
template <>
struct FieldTraits<AudioClipRef> {
    static Value Write(const AudioClipRef& v);
    static bool Read(const Value& in, AudioClipRef& out, FieldReadContext& context,
                     std::string& error);
};

}  // namespace engine
