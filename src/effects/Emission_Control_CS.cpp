/*
 * Drives a particle system from a tank's wheel speed. Awake finds the particle system and the
 * speed source, and sets the start opacity once from the sun's intensity. Update then turns the
 * chosen speed into a rate each frame and writes it to one of the system's two rate settings.
 */
#include "effects/Emission_Control_CS.h"

#include "effects/Sound_Control_CS.h"
#include "platform/core/HermiteCurve.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"

#include <algorithm>

namespace Halvard::Gearwork {

namespace {

// The first directional light in the scene, depth-first from the roots.
engine::Light* FindSun(const engine::World& world) {
    std::vector<engine::Light*> lights;
    for (engine::Transform* root : world.RootTransforms()) {
        lights.clear();
        root->gameObject().GetComponentsInChildren<engine::Light>(lights);
        for (engine::Light* light : lights) {
            // The first match wins, even if a later directional light is brighter.
            if (light->type == engine::LightType::Directional) {
                return light;
            }
        }
    }
    return nullptr;
}

}  // namespace

void Emission_Control_CS::DeclareFields(engine::FieldList<Emission_Control_CS>& f) {
    f("Direction", &Emission_Control_CS::Direction)(
        "Emission_Type", &Emission_Control_CS::Emission_Type)("Curve", &Emission_Control_CS::Curve)(
        "Max_Rate", &Emission_Control_CS::Max_Rate)("Adjsut_Alpha",
                                                    &Emission_Control_CS::Adjsut_Alpha)(
        "Standard_Light_Intensity", &Emission_Control_CS::Standard_Light_Intensity)(
        "Max_Alpha", &Emission_Control_CS::Max_Alpha)("Min_Alpha", &Emission_Control_CS::Min_Alpha)(
        "thisParticleSystem", &Emission_Control_CS::thisParticleSystem)(
        "rate", &Emission_Control_CS::rate)("soundScript", &Emission_Control_CS::soundScript);
    f.Op("Pause", &Emission_Control_CS::Pause);
}

void Emission_Control_CS::Awake() {
    engine::ParticleSystem* particles = GetComponent<engine::ParticleSystem>();
    thisParticleSystem = particles;
    if (particles != nullptr) {
        // Starting value that Update keeps writing as long as no wheel speed replaces it.
        rate = particles->rateOverDistance;
    }
    // Looked up before the opacity check returns, because Update needs it even when the opacity
    // isn't adjusted.
    soundScript = GetComponentInParent<Sound_Control_CS>();
    if (!Adjsut_Alpha || particles == nullptr) {
        return;
    }
    // Without a directional light the particles keep the opacity they were set up with.
    if (const engine::Light* sun = FindSun(world())) {
        // A standard of zero or less would break the division, so it counts as full brightness and
        // gives Max_Alpha.
        const float k = Standard_Light_Intensity > 0.0f
                            ? std::clamp(sun->intensity / Standard_Light_Intensity, 0.0f, 1.0f)
                            : 1.0f;
        // With the defaults and a sun of 0.7, k is 0.7 / 1.4 = 0.5, so alpha is (4 + 28 * 0.5) /
        // 256, about 0.07.
        const float alpha = (Min_Alpha + (Max_Alpha - Min_Alpha) * k) / 256.0f;
        particles->startColor.a = alpha;
    }
}

float Emission_Control_CS::Evaluate(float t) const {
    return Curve.empty() ? t : engine::EvaluateHermite(Curve, t);
}

void Emission_Control_CS::Update() {
    if (!thisParticleSystem) {
        return;
    }
    if (soundScript) {
        float v = 0.0f;
        bool measured = true;
        switch (Direction) {
            case 0:
                v = soundScript->Left_Velocity;
                break;
            case 1:
                v = soundScript->Right_Velocity;
                break;
            case 2:
                v = (soundScript->Left_Velocity + soundScript->Right_Velocity) * 0.5f;
                break;
            default:
                // Any other Direction leaves the rate as it was.
                measured = false;
                break;
        }
        if (measured) {
            const float top = soundScript->Max_Velocity;
            // Speeds of 5 and 3 with Direction 2 give v = 4; at a top speed of 10 that is 0.4, and
            // with no curve keys and a Max_Rate of 2 the rate is 0.8. A top speed of zero counts
            // as standing still, which avoids dividing by it.
            rate = Evaluate(top > 0.0f ? v / top : 0.0f) * Max_Rate;
        }
    }
    // Only the selected setting is written; the other keeps the particle system's own value.
    if (Emission_Type == 0) {
        thisParticleSystem->rateOverTime = rate;
    } else if (Emission_Type == 1) {
        thisParticleSystem->rateOverDistance = rate;
    }
}

void Emission_Control_CS::Pause(bool isPaused) {
    // Pausing doesn't zero the emission: the particle system keeps the last rate Update wrote.
    SetEnabled(!isPaused);
}

}  // namespace Halvard::Gearwork
