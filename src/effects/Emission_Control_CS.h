#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {
class ParticleSystem;
}

namespace Halvard::Gearwork {

class Sound_Control_CS;

/// On a particle system carried by a vehicle-physics tank (dust, exhaust): its emission rate
/// follows the tank's wheel speed through a curve, and at creation its particles' opacity is
/// matched to the brightness of the scene's sun.
class Emission_Control_CS : public engine::Component {
  public:
    /// Wheel speed that drives the emission: 0 left, 1 right, 2 the mean of both.
    int Direction = 0;
    /// 0: set the emission rate over time; 1: the emission rate over distance.
    int Emission_Type = 1;
    /// Keys (time, value, in-tangent, out-tangent) mapping the relative wheel speed to a
    /// fraction of Max_Rate; with no keys the fraction is the relative speed itself.
    std::vector<glm::vec4> Curve;
    /// Emission rate at curve value 1.
    float Max_Rate = 2.0f;
    /// Adjust the particles' start opacity at creation.
    bool Adjsut_Alpha = true;
    /// Sun intensity at which the opacity reaches Max_Alpha.
    float Standard_Light_Intensity = 1.4f;
    /// Opacity in 256ths at the standard sun and brighter.
    float Max_Alpha = 32.0f;
    /// Opacity in 256ths with no light at all.
    float Min_Alpha = 4.0f;
    /// The particle system on the same object.
    engine::Ref<engine::ParticleSystem> thisParticleSystem;
    /// Working copy of the emission rate.
    float rate = 0.0f;
    /// Source of the wheel speeds: the first on the object or its ancestors.
    engine::Ref<Sound_Control_CS> soundScript;

    /// Template fields, probes and named messages.
    static void DeclareFields(engine::FieldList<Emission_Control_CS>& f);

    /// Linkage message: disabled while paused, enabled otherwise.
    void Pause(bool isPaused);
    /// The curve's value at `t` (cubic Hermite between keys).
    float Evaluate(float t) const;

  protected:
    void Awake() override;
    void Update() override;
};

}  // namespace Halvard::Gearwork
