#pragma once

#include "platform/core/Event.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <memory>

namespace engine {

namespace physics_detail {
struct JointState;
}

class Rigidbody;

/// Joins the Rigidbody on its object to another body (or to the world) so that they only
/// turn about one axis through an anchor. Optional spring toward a target angle, optional
/// angle limits, and a break force: once exceeded the joint breaks, raises `broken` once and
/// removes itself. The joined bodies do not collide with each other.
class HingeJoint : public Component {
  public:
    HingeJoint();
    ~HingeJoint() override;

    /// The other body; null joins to the world.
    Rigidbody* connectedBody() const;
    void SetConnectedBody(Rigidbody* body);
    /// Pivot in this object's local frame.
    const glm::vec3& anchor() const { return anchor_; }
    void SetAnchor(const glm::vec3& anchor);
    /// Turning axis in this object's local frame.
    const glm::vec3& axis() const { return axis_; }
    void SetAxis(const glm::vec3& axis);
    /// Spring toward spring().targetPosition (degrees) while useSpring is set.
    bool useSpring() const { return useSpring_; }
    void SetUseSpring(bool use) { useSpring_ = use; }
    const JointSpring& spring() const { return spring_; }
    void SetSpring(const JointSpring& spring) { spring_ = spring; }
    /// Angle limits (degrees) while useLimits is set.
    bool useLimits() const { return useLimits_; }
    void SetUseLimits(bool use) { useLimits_ = use; }
    const JointLimits& limits() const { return limits_; }
    void SetLimits(const JointLimits& limits) { limits_ = limits; }
    /// Force and torque beyond which the joint breaks (infinity: never).
    float breakForce() const { return breakForce_; }
    void SetBreakForce(float force) { breakForce_ = force; }
    float breakTorque() const { return breakTorque_; }
    void SetBreakTorque(float torque) { breakTorque_ = torque; }

    /// Angle in degrees of this body relative to the connected body (or the world), zero
    /// at the pose the joint was made in.
    float angle() const;
    /// True once the joint broke.
    bool isBroken() const { return isBroken_; }
    /// Raised once when the joint breaks, with the break force.
    Event<float> broken;

    /// Template-facing fields.
    static void DeclareFields(FieldList<HingeJoint>& f);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend struct PhysicsWorld::Impl;
    void BeforeStep(PhysicsWorld::Impl& impl, float step);
    bool CheckBroken(PhysicsWorld::Impl& impl);
    void FireBroken();
    void ReleaseConstraint(PhysicsWorld::Impl& impl);
    bool UsesBody(const Rigidbody& body) const;

    Ref<Rigidbody> connectedBody_;
    glm::vec3 anchor_{0.0f};
    glm::vec3 axis_{1.0f, 0.0f, 0.0f};
    bool useSpring_ = false;
    JointSpring spring_;
    bool useLimits_ = false;
    JointLimits limits_;
    float breakForce_ = kInfinity;
    float breakTorque_ = kInfinity;
    bool isBroken_ = false;
    bool dirty_ = true;
    std::unique_ptr<physics_detail::JointState> state_;
};

}  // namespace engine
