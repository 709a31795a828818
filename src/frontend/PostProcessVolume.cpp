/*
 * Copies the component's bloom switch and values to the renderer, and does nothing in a world
 * without one.
 */
#include "frontend/PostProcessVolume.h"

#include "platform/render/Renderer.h"
#include "platform/scene/World.h"

void PostProcessVolume::Apply() {
    if (engine::Renderer* renderer = world().GetSystem<engine::Renderer>()) {
        renderer->SetBloom(isActiveAndEnabled());
        renderer->settings().bloomIntensity = bloomIntensity;
        renderer->settings().bloomThreshold = bloomThreshold;
    }
}

// Only the switch is cleared; intensity and threshold stay as last applied.
void PostProcessVolume::OnDisable() {
    if (engine::Renderer* renderer = world().GetSystem<engine::Renderer>()) {
        renderer->SetBloom(false);
    }
}
