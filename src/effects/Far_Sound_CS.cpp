/*
 * Compares the distance from the effect to the active listener with a threshold once, on waking,
 * and past it swaps the clip on the object's own audio source; playback is not started here.
 */
#include "effects/Far_Sound_CS.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"

#include <glm/glm.hpp>

namespace Halvard::Gearwork {

void Far_Sound_CS::Awake() {
    auto* source = GetComponent<engine::AudioSource>();
    auto* audio = world().GetSystem<engine::AudioSystem>();
    const engine::AudioListener* listener = audio != nullptr ? audio->activeListener() : nullptr;
    if (source == nullptr || listener == nullptr || !Far_Clip) {
        return;
    }
    const float distance = glm::distance(listener->transform().position(), transform().position());
    // Strictly greater: at exactly 60, with the default distance, the source keeps its own clip.
    if (distance > Far_Distance) {
        source->clip = Far_Clip;
    }
}

}  // namespace Halvard::Gearwork
