/*
 * Repeats a cycle of pause, swell and fade on one light and one particle system. Awake takes the
 * peak and the fade time from those two components and darkens the light. Update then starts a
 * coroutine whenever none is running, and the coroutine gives the turn back by setting isPrepared
 * as its last act.
 */
#include "effects/Flare_Control_CS.h"

#include "platform/core/Random.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/World.h"

#include <algorithm>

namespace Halvard::Gearwork {

void Flare_Control_CS::DeclareFields(engine::FieldList<Flare_Control_CS>& f) {
    f("Min_Interval", &Flare_Control_CS::Min_Interval)(
        "Max_Interval", &Flare_Control_CS::Max_Interval)("thisParticleSystem",
                                                         &Flare_Control_CS::thisParticleSystem)(
        "lifeTime", &Flare_Control_CS::lifeTime)("thisLight", &Flare_Control_CS::thisLight)(
        "targetIntensity", &Flare_Control_CS::targetIntensity)(
        "currentIntensity", &Flare_Control_CS::currentIntensity)("isPrepared",
                                                                 &Flare_Control_CS::isPrepared);
}

void Flare_Control_CS::Awake() {
    thisParticleSystem = GetComponent<engine::ParticleSystem>();
    thisLight = GetComponent<engine::Light>();
    if (!thisParticleSystem || !thisLight) {
        // Keeps Update from starting a flare if it is still called after the removal was
        // requested.
        removed_ = true;
        world().Destroy(*this);
        return;
    }
    lifeTime = thisParticleSystem->startLifetime;
    // The peak must be read before the light is zeroed below, or the target would be 0 and the
    // light would stay dark.
    targetIntensity = thisLight->intensity;
    thisLight->intensity = 0.0f;
}

void Flare_Control_CS::Update() {
    if (removed_ || !isPrepared) {
        return;
    }
    // Cleared before the routine starts, so later frames cannot start a second one while this one
    // pauses or fades.
    isPrepared = false;
    StartRoutine(Flare());
}

engine::Routine Flare_Control_CS::Flare() {
    // Bounds given the wrong way round still give a pause between them.
    const float low = std::min(Min_Interval, Max_Interval);
    const float high = std::max(Min_Interval, Max_Interval);
    co_await engine::WaitSeconds{random().Range(low, high)};
    if (thisParticleSystem) {
        thisParticleSystem->Play();
    }
    currentIntensity = 0.0f;
    while (thisLight && currentIntensity < targetIntensity) {
        // Adds twice the peak per second: a peak of 3 at 0.02 s per frame rises by 0.12 and
        // arrives after 25 frames. The min stops an overshoot.
        currentIntensity = std::min(targetIntensity,
                                    currentIntensity + targetIntensity * time().deltaTime() * 2.0f);
        thisLight->intensity = currentIntensity;
        co_await engine::NextFrame{};
    }
    while (thisLight && currentIntensity > 0.0f) {
        // A zero lifetime fades in one frame.
        const float fall =
            lifeTime > 0.0f ? targetIntensity / lifeTime * time().deltaTime() : currentIntensity;
        currentIntensity = std::max(0.0f, currentIntensity - fall);
        thisLight->intensity = currentIntensity;
        co_await engine::NextFrame{};
    }
    isPrepared = true;
}

}  // namespace Halvard::Gearwork
