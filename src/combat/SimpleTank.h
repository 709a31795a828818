#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <vector>

namespace engine {
class MeshRenderer;
class Rigidbody;
class WheelCollider;
}  // namespace engine

class SimpleTankController;

/// Wheel-collider drive of a combat-model tank: one torque for every wheel, a brake when
/// there is no throttle, the first wheel of each side steers; caps the speed, spins the
/// visible wheels and scrolls the track textures.
class SimpleTank : public engine::Component {
  public:
    /// Look up the scrolling track renderers at start.
    bool isTrackRotate = true;
    /// Steer angle in degrees per unit of steering input.
    float turnSpeed = 40.0f;
    /// Motor torque applied this frame.
    float torque = 0.0f;
    /// Motor torque at full throttle from standstill.
    float maxTorque = 2000.0f;
    /// Brake torque handed to the wheels this frame (decided in the previous frame).
    float brakeTorque = 0.0f;
    /// Brake torque when there is no throttle.
    float maxBrakeTorque = 2000.0f;
    /// Squared speed of the body, updated every frame.
    float tankSpeed = 0.0f;
    /// Limit compared with the squared speed.
    float maxSpeed = 200.0f;
    /// Wheel colliders of each side.
    std::vector<engine::Ref<engine::WheelCollider>> leftWheelColliders;
    std::vector<engine::Ref<engine::WheelCollider>> rightWheelColliders;
    /// Visible wheel meshes of each side.
    std::vector<engine::Ref<engine::GameObject>> visualLeftWheels;
    std::vector<engine::Ref<engine::GameObject>> visualRightWheels;
    /// The children "Scroll_Track_L" and "Scroll_Track_R", when isTrackRotate.
    engine::Ref<engine::MeshRenderer> leftTrack;
    engine::Ref<engine::MeshRenderer> rightTrack;
    /// Horizontal texture offsets of the tracks, 0 to 1.
    float leftOffsetX = 0.0f;
    float rightOffsetX = 0.0f;
    /// The body's rigid body.
    engine::Ref<engine::Rigidbody> rigid;
    /// The input record on the same object.
    engine::Ref<SimpleTankController> simpleTankController;
    /// Sums of each side's wheel rotation rates (rpm) this frame.
    float leftRpm = 0.0f;
    float rightRpm = 0.0f;

    static void DeclareFields(engine::FieldList<SimpleTank>& f);

  protected:
    void Start() override;
    void Update() override;

  private:
    void Move();
    void Turn();
    void Animate();
};
