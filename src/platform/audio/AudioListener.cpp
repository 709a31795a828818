/*
 * Registers the listener with the world's AudioSystem while enabled; without such a system,
 * enabling does nothing.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"
#include "platform/scene/World.h"

namespace engine {

void AudioListener::OnEnable() {
    if (auto* system = world().GetSystem<AudioSystem>()) {
        system->Register(*this);
    }
}

void AudioListener::OnDisable() {
    if (system_ != nullptr) {
        system_->Unregister(*this);
    }
}

}  // namespace engine
