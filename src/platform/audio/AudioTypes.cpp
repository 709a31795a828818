#include "platform/audio/AudioTypes.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/TypeRegistry.h"

namespace engine {

void RegisterAudioTypes(TypeRegistry& registry) {
    // Late order: components on the same object configure a source (clip, playOnAwake) in
    // their Awake before the source's OnEnable starts it.
    registry.Register<AudioSource>("AudioSource", 1000);
    registry.Register<AudioListener>("AudioListener", 1000);
}

}  // namespace engine
