/*
 * Starts an effect's sound and light flash on waking, then checks each frame whether particles and
 * sound have both finished and destroys the whole object. An absent part counts as finished, so an
 * object with neither goes at its first Update. The light is not waited for.
 */
#include "effects/Particle_Control_CS.h"

#include "platform/audio/AudioSource.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/World.h"

namespace Halvard::Gearwork {

void Particle_Control_CS::DeclareFields(engine::FieldList<Particle_Control_CS>& f) {
    f("Use_Random_Pitch", &Particle_Control_CS::Use_Random_Pitch)(
        "Random_Pitch_Min", &Particle_Control_CS::Random_Pitch_Min)(
        "Random_Pitch_Max", &Particle_Control_CS::Random_Pitch_Max)(
        "thisParticleSystem", &Particle_Control_CS::thisParticleSystem)(
        "audioSource", &Particle_Control_CS::audioSource)("thisLight",
                                                          &Particle_Control_CS::thisLight);
    f.Op("Set_Delete_Count", &Particle_Control_CS::Set_Delete_Count);
}

void Particle_Control_CS::Awake() {
    thisTransform = &transform();
    thisParticleSystem = GetComponent<engine::ParticleSystem>();
    audioSource = GetComponent<engine::AudioSource>();
    thisLight = GetComponent<engine::Light>();
    if (audioSource) {
        // The sound belongs to this one effect: it plays once, as the effect appears, and
        // not again whenever the object is re-enabled.
        const bool play = audioSource->playOnAwake;
        // The flag was saved first because clearing it here would lose the template's choice of
        // whether the sound plays.
        audioSource->playOnAwake = false;
        if (play) {
            audioSource->Play();
        }
    }
    if (thisLight) {
        StartRoutine(Flash());
    }
}

engine::Routine Particle_Control_CS::Flash() {
    thisLight->SetEnabled(true);
    co_await engine::WaitSeconds{0.08f};
    // The light may have gone during the wait, so the reference is tested again.
    if (thisLight) {
        thisLight->SetEnabled(false);
    }
}

void Particle_Control_CS::Update() {
    if (removing_) {
        return;
    }
    // Without its particle system the effect has nothing left to show.
    const bool particlesDone = !thisParticleSystem || thisParticleSystem->isStopped();
    const bool soundDone = !audioSource || !audioSource->isPlaying();
    if (particlesDone && soundDone) {
        // Stops a later Update from requesting the destruction twice.
        removing_ = true;
        world().Destroy(gameObject());
    }
}

// Leaves removing_ unset, so Update can still remove the object before the count runs out, once
// particles and sound have ended.
void Particle_Control_CS::Set_Delete_Count(float count) {
    world().Destroy(gameObject(), count);
}

}  // namespace Halvard::Gearwork
