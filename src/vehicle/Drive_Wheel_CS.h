#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <glm/gtc/quaternion.hpp>

namespace engine {
class Rigidbody;
}

namespace Halvard::Gearwork {

class Drive_Control_CS;

/// On every road wheel and sprocket of a vehicle-physics tank (each a rigid body on a hinge
/// joint): each physics step it caps the wheel's spin, sets its angular drag (the turn
/// brake) and, when driven, applies torque about its axle (local Y), all from its side's
/// values of the tank's drive controller. A wheel whose local Z angle is exactly 0 is a left
/// wheel; any other a right wheel.
class Drive_Wheel_CS : public engine::Component {
  public:
    /// The wheel is driven (applies torque); otherwise it only takes the cap and the drag.
    bool Drive_Flag = true;
    /// Wheel radius in distance units, for the speed cap.
    float Radius = 0.3f;
    /// The wheel takes the turn brake drag.
    bool Use_BrakeTurn = true;
    /// The wheel's own rigid body.
    engine::Ref<engine::Rigidbody> thisRigidbody;
    /// Side of the wheel.
    bool isLeft = false;
    /// The wheel's spin at the tank's top speed, radians per second.
    float maxAngVelocity = 0.0f;
    /// 1 when Use_BrakeTurn, else 0.
    float brakeMultiplier = 1.0f;
    /// Template data; nothing reads them.
    glm::quat storedRot{1.0f, 0.0f, 0.0f, 0.0f};
    bool isFixed = false;
    /// The tank's drive controller, from its TankProp.
    engine::Ref<Drive_Control_CS> driveControlScript;

    static void DeclareFields(engine::FieldList<Drive_Wheel_CS>& f);

    /// A track of one side broke (0 left, 1 right): a wheel of that side locks for good.
    void TrackBroken_Linkage(int direction);
    /// The main body broke: the wheel locks and stops following the drive.
    void MainBodyBroken_Linkage();

  protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

  private:
    void LockWheel();
};

}  // namespace Halvard::Gearwork
