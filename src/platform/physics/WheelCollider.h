#pragma once

#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class Rigidbody;

/// A suspension wheel for the nearest Rigidbody above it (or on its object). Each step it
/// casts a ray down its object's up axis from `center`, pushes the body up with a spring and
/// damper, and applies tyre grip from friction curves; motor and brake torques spin the
/// wheel, whose spin is integrated against the ground. The wheel object's forward axis is
/// the rolling direction at zero steer; the wheel itself is not a collider.
class WheelCollider : public Component {
  public:
    /// Wheel radius.
    float radius() const { return radius_; }
    void SetRadius(float radius) { radius_ = radius; }
    /// Length of the suspension travel.
    float suspensionDistance() const { return suspensionDistance_; }
    void SetSuspensionDistance(float distance) { suspensionDistance_ = distance; }
    /// Where the suspension is attached, in the object's local frame.
    const glm::vec3& center() const { return center_; }
    void SetCenter(const glm::vec3& center) { center_ = center; }
    /// Suspension spring.
    const WheelSpring& suspensionSpring() const { return suspensionSpring_; }
    void SetSuspensionSpring(const WheelSpring& spring) { suspensionSpring_ = spring; }
    /// Tyre grip along the rolling direction.
    const WheelFrictionCurve& forwardFriction() const { return forwardFriction_; }
    void SetForwardFriction(const WheelFrictionCurve& curve) { forwardFriction_ = curve; }
    /// Tyre grip sideways.
    const WheelFrictionCurve& sidewaysFriction() const { return sidewaysFriction_; }
    void SetSidewaysFriction(const WheelFrictionCurve& curve) { sidewaysFriction_ = curve; }
    /// Mass of the wheel (its spin inertia is mass × radius² / 2).
    float mass() const { return mass_; }
    void SetMass(float mass) { mass_ = mass; }
    /// Drive torque in newton-metres (negative drives backward).
    float motorTorque() const { return motorTorque_; }
    void SetMotorTorque(float torque) { motorTorque_ = torque; }
    /// Brake torque in newton-metres (not negative).
    float brakeTorque() const { return brakeTorque_; }
    void SetBrakeTorque(float torque) { brakeTorque_ = torque < 0.0f ? 0.0f : torque; }
    /// Steering angle in degrees about the object's up axis.
    float steerAngle() const { return steerAngle_; }
    void SetSteerAngle(float degrees) { steerAngle_ = degrees; }

    /// Spin in revolutions per minute (positive rolls forward).
    float rpm() const;
    /// True when the wheel touched ground in the last step.
    bool isGrounded() const { return grounded_; }
    /// Pose of the visible wheel: on the suspension, steered and spun.
    void GetWorldPose(glm::vec3& position, glm::quat& rotation) const;
    /// The ground contact of the last step; false when in the air.
    bool GetGroundHit(WheelHit& hit) const;
    /// The body the wheel acts on, or null.
    Rigidbody* attachedRigidbody() const;

    /// Template-facing fields.
    static void DeclareFields(FieldList<WheelCollider>& f);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend struct PhysicsWorld::Impl;
    void Simulate(PhysicsWorld::Impl& impl, float step);
    Rigidbody* ResolveBody();

    float radius_ = 0.5f;
    float suspensionDistance_ = 0.3f;
    glm::vec3 center_{0.0f};
    WheelSpring suspensionSpring_;
    WheelFrictionCurve forwardFriction_{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    WheelFrictionCurve sidewaysFriction_{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    float mass_ = 20.0f;
    float motorTorque_ = 0.0f;
    float brakeTorque_ = 0.0f;
    float steerAngle_ = 0.0f;

    PhysicsWorld::Impl* world_ = nullptr;
    Ref<Rigidbody> body_;
    float omega_ = 0.0f;      // spin, radians per second
    float spinAngle_ = 0.0f;  // degrees, for the visible wheel
    float length_ = 0.0f;     // current suspension extension
    bool grounded_ = false;
    float slipLong_ = 0.0f;
    float slipLat_ = 0.0f;
    WheelHit hit_;
};

}  // namespace engine
