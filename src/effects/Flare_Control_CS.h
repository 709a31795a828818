#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace engine {
class Light;
class ParticleSystem;
}  // namespace engine

namespace Halvard::Gearwork {

/// A repeating flare: after a random pause it plays its particles and swells its light to
/// the template's intensity in half a second, then fades it out over the particles' life.
class Flare_Control_CS : public engine::Component {
  public:
    /// Lower bound of the random pause before each flare, seconds.
    float Min_Interval = 1.0f;
    /// Upper bound of the random pause, seconds.
    float Max_Interval = 10.0f;
    /// The particle system on the same object.
    engine::Ref<engine::ParticleSystem> thisParticleSystem;
    /// The particles' start lifetime: the fade-out time, seconds.
    float lifeTime = 0.0f;
    /// The light on the same object.
    engine::Ref<engine::Light> thisLight;
    /// The light's template intensity: the flare's peak.
    float targetIntensity = 0.0f;
    /// Intensity now.
    float currentIntensity = 0.0f;
    /// No flare cycle is running.
    bool isPrepared = true;

    /// Template fields, probes and named messages.
    static void DeclareFields(engine::FieldList<Flare_Control_CS>& f);

  protected:
    void Awake() override;
    void Update() override;

  private:
    engine::Routine Flare();
    bool removed_ = false;
};

}  // namespace Halvard::Gearwork
