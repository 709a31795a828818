/*
 * Turns the range wheel to match the distance between the gun camera and the turret's aiming
 * point. Change_GunCam_Mode hands over that camera and turret and shows or hides the image; Update
 * then eases currentDist toward the measured distance and rotates by it. While the image is
 * disabled Update does nothing, so the wheel resumes from its last reading.
 */
#include "cameras/ReticleWheel_Control_CS.h"

#include "cameras/Gun_Camera_CS.h"
#include "gunnery/Turret_Horizontal_CS.h"
#include "platform/core/MathUtil.h"
#include "platform/scene/World.h"
#include "platform/ui/Image.h"

#include <cmath>

namespace Halvard::Gearwork {

namespace {

// Below this gap between the shown and the wanted distance the wheel slows down.
constexpr float kSlowGap = 500.0f;

}  // namespace

void ReticleWheel_Control_CS::DeclareFields(engine::FieldList<ReticleWheel_Control_CS>& f) {
    using W = ReticleWheel_Control_CS;
    f("Speed", &W::Speed)("Max_Distance", &W::Max_Distance)("Multiplier", &W::Multiplier)(
        "reticleWheelImage", &W::reticleWheelImage)("turretScript", &W::turretScript)(
        "currentDist", &W::currentDist)("thisTransform", &W::thisTransform)("gunCamTransform",
                                                                            &W::gunCamTransform);
    // Update divides by Max_Distance, hence a lower bound above zero.
    f.Range("Max_Distance", 1e-3, 1e9);
}

void ReticleWheel_Control_CS::Awake() {
    thisTransform = &gameObject();
    reticleWheelImage = GetComponent<engine::Image>();
    if (reticleWheelImage) {
        reticleWheelImage->SetEnabled(false);
    }
}

void ReticleWheel_Control_CS::Change_GunCam_Mode(int mode, Gun_Camera_CS& gunCamScript) {
    if (engine::Image* image = reticleWheelImage.get()) {
        if (mode == 0) {
            image->SetEnabled(false);
        } else if (mode == 1 || mode == 2) {
            image->SetEnabled(true);
        }
    }
    // Taken in every mode, 0 included, so both references follow the calling camera.
    turretScript = gunCamScript.Turret_Script;
    gunCamTransform = &gunCamScript.gameObject();
}

void ReticleWheel_Control_CS::Update() {
    const engine::Image* image = reticleWheelImage.get();
    const Turret_Horizontal_CS* turret = turretScript.get();
    const engine::GameObject* camera = gunCamTransform.get();
    if (image == nullptr || !image->enabled() || turret == nullptr || camera == nullptr) {
        return;
    }
    const float wanted =
        glm::distance(camera->transform().position(), turret->Target_Pos) * Multiplier;
    const float gap = std::fabs(wanted - currentDist);
    // Within 500 of the target the step shrinks with the gap: at Speed 1000 a gap of 250 closes at
    // 500 per second, so the wheel settles softly.
    const float step = Speed * engine::math::Clamp(gap / kSlowGap, 0.0f, 1.0f) * time().deltaTime();
    currentDist = engine::math::MoveTowards(currentDist, wanted, step);
    // With Max_Distance 4000, a shown distance of 1000 gives 45 degrees; larger distances are not
    // clamped and turn past 180.
    transform().SetLocalRotation(
        engine::math::Euler({0.0f, 0.0f, currentDist / Max_Distance * 180.0f}));
}

}  // namespace Halvard::Gearwork
