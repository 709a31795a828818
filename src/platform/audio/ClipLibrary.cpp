/*
 * Maps each clip's own name to the clip; Add ignores null, and Find searches by string_view
 * without building a std::string.
 */
#include "platform/audio/ClipLibrary.h"

namespace engine {

ClipLibrary& ClipLibrary::Global() {
    static ClipLibrary library;
    return library;
}

void ClipLibrary::Add(AudioClipRef clip) {
    if (clip) {
        const std::string name = clip->name();
        clips_[name] = std::move(clip);
    }
}

AudioClipRef ClipLibrary::Find(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

}  // namespace engine
