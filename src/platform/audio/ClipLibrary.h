#pragma once

#include "platform/audio/AudioClip.h"

#include <map>
#include <string>
#include <string_view>

namespace engine {

/// Audio clips by name. Templates name clips; the process-wide library resolves them.
class ClipLibrary {
  public:
    /// The process-wide library that clip fields read from.
    static ClipLibrary& Global();

    /// Adds a clip under its name, replacing any clip of that name.
    void Add(AudioClipRef clip);
    /// The clip with this name, or null.
    AudioClipRef Find(std::string_view name) const;
    /// Number of clips held.
    size_t size() const { return clips_.size(); }
    /// Every clip, by name.
    const std::map<std::string, AudioClipRef, std::less<>>& clips() const { return clips_; }

  private:
    std::map<std::string, AudioClipRef, std::less<>> clips_;
};

}  // namespace engine
