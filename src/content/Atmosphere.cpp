/*
 * Copies a scene's sky, fog, ambient light and shadow distance into the renderer's settings once,
 * when the component wakes.
 */
#include "content/Atmosphere.h"

#include "platform/render/Renderer.h"
#include "platform/scene/World.h"

void Atmosphere::Awake() {
    auto* renderer = world().GetSystem<engine::Renderer>();
    if (renderer == nullptr) {
        return;
    }
    engine::RenderSettings& s = renderer->settings();
    s.ambientLight = ambientLight;
    // A density of zero or below switches fog off.
    s.fog = fogDensity > 0.0f;
    s.fogMode = engine::FogMode::ExponentialSquared;
    s.fogColor = fogColor;
    s.fogDensity = fogDensity;
    s.skyTopColor = skyTopColor;
    s.skyHorizonColor = skyHorizonColor;
    s.skyGroundColor = skyGroundColor;
    s.shadowDistance = shadowDistance;
}
