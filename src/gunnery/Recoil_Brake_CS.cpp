/*
 * Plays a barrel's recoil as a coroutine that offsets the local z position along a curve. isReady
 * guards it: Fire_Linkage clears it before starting the routine, and the routine sets it once the
 * barrel is home.
 */
#include "gunnery/Recoil_Brake_CS.h"

#include "platform/core/HermiteCurve.h"
#include "platform/core/Log.h"
#include "platform/scene/World.h"

namespace Halvard::Gearwork {

void Recoil_Brake_CS::DeclareFields(engine::FieldList<Recoil_Brake_CS>& f) {
    f("Total_Time", &Recoil_Brake_CS::Total_Time)("Recoil_Length", &Recoil_Brake_CS::Recoil_Length)(
        "Motion_Curve", &Recoil_Brake_CS::Motion_Curve)("isReady", &Recoil_Brake_CS::isReady)(
        "initialPos", &Recoil_Brake_CS::initialPos);
    f.Op("Fire_Linkage", &Recoil_Brake_CS::Fire_Linkage)
        .Op("TurretBroken_Linkage", &Recoil_Brake_CS::TurretBroken_Linkage);
}

void Recoil_Brake_CS::Awake() {
    // A barrel with no recoil length does not move, so its curve is left alone.
    if (Recoil_Length != 0.0f && Motion_Curve.size() <= 2) {
        engine::Log::Warning("'Motion Curve' is not set correctly in 'Recoil_Brake_CS'.");
        // A snap back over the first fifth of the motion, then a slow creep home.
        Motion_Curve = {{0.0f, 0.0f, 11.0f, 11.0f},
                        {0.2f, 1.0f, 0.0189537201f, 0.0189537201f},
                        {1.0f, 0.0f, -0.02f, -0.02f}};
    }
}

void Recoil_Brake_CS::Start() {
    initialPos = transform().localPosition();
}

void Recoil_Brake_CS::Fire_Linkage() {
    if (!isReady) {
        return;
    }
    isReady = false;
    StartRoutine(Recoil());
}

void Recoil_Brake_CS::TurretBroken_Linkage() {
    world().Destroy(*this);
}

float Recoil_Brake_CS::Evaluate(float t) const {
    return Motion_Curve.empty() ? 0.0f : engine::EvaluateHermite(Motion_Curve, t);
}

engine::Routine Recoil_Brake_CS::Recoil() {
    float t = 0.0f;
    while (t < Total_Time) {
        // With Recoil_Length 0.4, a curve value of 1 puts the barrel 0.4 behind initialPos. A
        // Total_Time of zero skips the loop and so this division.
        const float d = Evaluate(t / Total_Time);
        transform().SetLocalPosition(
            {initialPos.x, initialPos.y, initialPos.z - d * Recoil_Length});
        t += time().deltaTime();
        co_await engine::NextFrame{};
    }
    // The last frame rarely lands on the curve's end, so the rest position is restored exactly.
    transform().SetLocalPosition(initialPos);
    isReady = true;
}

}  // namespace Halvard::Gearwork
