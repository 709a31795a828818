#pragma once

#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace engine {
class HingeJoint;
}

namespace Halvard::Gearwork {

class Drive_Control_CS;

/// On a steerable wheel's knuckle, hung on a hinge joint about the steering axis: turns the
/// hinge spring's target angle toward the steering angle. On the player's tank the knuckle
/// is made current before its first frame and follows the tank's steering input (the drive
/// controller's `horizontal`, from the keys or the touch controls); it holds its angle while
/// the tank has no drive input at all.
class Steer_Wheel_CS : public engine::Component {
  public:
    /// Factor applied to the steering angle (-1 turns the wheel the other way).
    float Reverse = 1.0f;
    /// Steering angle at full input, degrees.
    float Max_Angle = 35.0f;
    /// Steering speed, degrees per second.
    float Rotation_Speed = 45.0f;
    /// Current steering input in [-1, 1].
    float horizontal = 0.0f;
    /// Current steering angle, degrees.
    float currentAng = 0.0f;
    /// The knuckle's own hinge joint.
    engine::Ref<engine::HingeJoint> thisHingeJoint;
    /// The hinge's spring settings, copied at creation.
    engine::JointSpring jointSpring;
    /// The wheel steers this frame.
    bool isCurrent = false;
    /// Identifier of the wheel.
    int myID = 0;
    /// Input mode number.
    int inputType = 4;
    /// The tank's drive controller.
    engine::Ref<Drive_Control_CS> driveControlScript;

    static void DeclareFields(engine::FieldList<Steer_Wheel_CS>& f);

    /// Keys "z" and "c" steer; with neither held, the "Horizontal" axis does.
    void KeyBoard_Input();
    /// The "Horizontal" axis steers when it is not 0.
    void Basic_Input();
    /// With the "Jump" button up, the "Horizontal" axis steers.
    void Stick_Input();
    /// The triggers and bumpers steer.
    void Trigger_Input();
    /// With the "Jump" button up, the "Horizontal" axis steers, also back to 0 while a
    /// trigger is held.
    void Stick_Trigger_Input();
    /// Keys "d" and "a" steer.
    void Mouse_Input();
    /// The main body broke: the knuckle stops steering for good.
    void MainBodyBroken_Linkage();
    /// Pauses steering (disables the component) or resumes it.
    void Pause(bool isPaused);

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    void Steer();
};

}  // namespace Halvard::Gearwork
