#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace engine {
class Image;
}

namespace Halvard::Gearwork {

class Gun_Camera_CS;
class Turret_Horizontal_CS;

/// On the sight's range-wheel image: turns the wheel to show the distance from the gun
/// camera to the turret's aiming point (world distance × Multiplier), half a turn for
/// Max_Distance, running toward a new distance at up to Speed per second.
class ReticleWheel_Control_CS : public engine::Component {
  public:
    /// Largest change of the shown distance per second.
    float Speed = 1000.0f;
    /// Shown distance at which the wheel has turned 180 degrees.
    float Max_Distance = 4000.0f;
    /// Factor from world distance to shown distance.
    float Multiplier = 2.0f;
    /// The image on this object.
    engine::Ref<engine::Image> reticleWheelImage;
    /// The turret whose aiming point is measured, taken from the gun camera.
    engine::Ref<Turret_Horizontal_CS> turretScript;
    /// Shown distance.
    float currentDist = 0.0f;
    /// This object.
    engine::Ref<engine::GameObject> thisTransform;
    /// The gun camera's object.
    engine::Ref<engine::GameObject> gunCamTransform;

    static void DeclareFields(engine::FieldList<ReticleWheel_Control_CS>& f);

    /// Follows a change of the gun camera's view: 0 hides the wheel, 1 and 2 show it.
    void Change_GunCam_Mode(int mode, Gun_Camera_CS& gunCamScript);

  protected:
    void Awake() override;
    void Update() override;
};

}  // namespace Halvard::Gearwork
