#pragma once

#include <glm/glm.hpp>

namespace engine {

/// How fog thickens with distance.
enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

/// Scene-wide look: ambient light, fog and the procedural sky.
struct RenderSettings {
    /// Light added to every lit surface.
    glm::vec3 ambientLight{0.35f, 0.38f, 0.45f};
    /// Fog on or off (it is also off at low quality).
    bool fog = false;
    FogMode fogMode = FogMode::ExponentialSquared;
    glm::vec3 fogColor{0.62f, 0.68f, 0.75f};
    /// Density for the exponential modes.
    float fogDensity = 0.01f;
    /// Distances where linear fog starts and is complete.
    float fogStartDistance = 0.0f;
    float fogEndDistance = 300.0f;
    /// Sky gradient from straight up to the horizon, and below the horizon.
    glm::vec3 skyTopColor{0.22f, 0.42f, 0.78f};
    glm::vec3 skyHorizonColor{0.70f, 0.80f, 0.92f};
    glm::vec3 skyGroundColor{0.36f, 0.34f, 0.32f};
    /// Angular radius of the sun disk in degrees (follows the main directional light).
    float sunSize = 1.5f;
    /// Distance from the camera that directional shadows cover.
    float shadowDistance = 80.0f;
    /// How strongly bright pixels glow at high quality.
    float bloomIntensity = 0.35f;
    /// Brightness above which pixels glow.
    float bloomThreshold = 0.8f;
    /// Particles of one kind draw in one call; off, each particle system draws on its own
    /// (the same picture, for comparing).
    bool batchParticles = true;
};

}  // namespace engine
