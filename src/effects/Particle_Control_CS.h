#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace engine {
class AudioSource;
class Light;
class ParticleSystem;
}  // namespace engine

namespace Halvard::Gearwork {

/// On a one-shot effect (muzzle flash, shell impact, explosion): flashes its light for a
/// moment, plays its sound once, and removes the whole effect once the particles have
/// stopped and the sound is silent.
class Particle_Control_CS : public engine::Component {
  public:
    /// Template data only.
    bool Use_Random_Pitch = false;
    /// Template data only.
    float Random_Pitch_Min = -1.0f;
    /// Template data only.
    float Random_Pitch_Max = 1.0f;
    /// Own transform.
    engine::Transform* thisTransform = nullptr;
    /// The particle system on the same object.
    engine::Ref<engine::ParticleSystem> thisParticleSystem;
    /// The audio source on the same object, if any.
    engine::Ref<engine::AudioSource> audioSource;
    /// The light on the same object, if any.
    engine::Ref<engine::Light> thisLight;

    /// Template fields, probes and named messages.
    static void DeclareFields(engine::FieldList<Particle_Control_CS>& f);

    /// Removes the effect's scene object `count` seconds from now.
    void Set_Delete_Count(float count);

  protected:
    void Awake() override;
    void Update() override;

  private:
    engine::Routine Flash();
    bool removing_ = false;
};

}  // namespace Halvard::Gearwork
