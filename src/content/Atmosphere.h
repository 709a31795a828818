#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <glm/glm.hpp>

/// A scene's sky, fog and ambient light, handed to the renderer at creation (the sun is the
/// scene's directional Light). Without a renderer it does nothing.
class Atmosphere : public engine::Component {
  public:
    /// Light added to every lit surface.
    glm::vec3 ambientLight{0.42f, 0.45f, 0.5f};
    /// Exponential-squared fog: colour and density (0 turns it off).
    glm::vec3 fogColor{0.7f, 0.76f, 0.82f};
    float fogDensity = 0.004f;
    /// Sky gradient: straight up, at the horizon, below it.
    glm::vec3 skyTopColor{0.26f, 0.46f, 0.78f};
    glm::vec3 skyHorizonColor{0.72f, 0.79f, 0.86f};
    glm::vec3 skyGroundColor{0.4f, 0.4f, 0.36f};
    /// Distance from the camera that sun shadows cover.
    float shadowDistance = 120.0f;

    static void DeclareFields(engine::FieldList<Atmosphere>& f) {
        f("ambientLight", &Atmosphere::ambientLight)("fogColor", &Atmosphere::fogColor)(
            "fogDensity", &Atmosphere::fogDensity)("skyTopColor", &Atmosphere::skyTopColor)(
            "skyHorizonColor", &Atmosphere::skyHorizonColor)(
            "skyGroundColor", &Atmosphere::skyGroundColor)("shadowDistance",
                                                           &Atmosphere::shadowDistance);
    }

  protected:
    void Awake() override;
};
