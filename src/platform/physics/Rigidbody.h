#pragma once

#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>

namespace engine {

namespace physics_detail {
struct BodyState;
}

/// A simulated body. Its colliders are those on its object and below it that have no nearer
/// Rigidbody. Moving its transform teleports it; each physics step writes its pose back to
/// the transform. Velocities are world space; angular values in radians per second.
class Rigidbody : public Component {
  public:
    Rigidbody();
    ~Rigidbody() override;

    /// Mass in kilograms (1 by default).
    float mass() const { return mass_; }
    void SetMass(float mass);
    /// Linear drag: velocity *= 1 / (1 + drag * step) each step.
    float drag() const { return drag_; }
    void SetDrag(float drag);
    /// Angular drag, likewise for the spin; infinity stops the spin.
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float angularDrag);
    /// Highest spin rate in radians per second (7 by default).
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void SetMaxAngularVelocity(float rate);
    /// Whether gravity pulls the body.
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    /// A kinematic body is moved only by code (MovePosition, transform) and pushes others.
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool kinematic);
    /// Frozen axes.
    RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints constraints);
    /// Continuous collision detection against fast tunnelling (on by default).
    bool continuousCollision() const { return continuous_; }
    void SetContinuousCollision(bool on);

    /// Centre of mass in the object's local frame; by default the colliders' centre.
    glm::vec3 centerOfMass() const;
    void SetCenterOfMass(const glm::vec3& local);
    /// Centre of mass in world space.
    glm::vec3 worldCenterOfMass() const;
    /// Diagonal inertia tensor in the object's local axes; by default from the shapes.
    glm::vec3 inertiaTensor() const;
    void SetInertiaTensor(const glm::vec3& inertia);

    /// Linear velocity, world space.
    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& velocity);
    /// Angular velocity, world space, radians per second.
    glm::vec3 angularVelocity() const;
    void SetAngularVelocity(const glm::vec3& angularVelocity);
    /// Velocity of a world point fixed to the body.
    glm::vec3 GetPointVelocity(const glm::vec3& worldPoint) const;

    /// Pose of the body (its object's origin); setting it teleports the body, and the
    /// transform follows at the end of the next step.
    glm::vec3 position() const;
    void SetPosition(const glm::vec3& position);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& rotation);
    /// Moves a kinematic body to a pose during the next step (pushing what is in the way);
    /// teleports a dynamic one.
    void MovePosition(const glm::vec3& position);
    void MoveRotation(const glm::quat& rotation);

    /// Forces and torques (world axes unless Relative), applied in the next step.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint,
                            ForceMode mode = ForceMode::Force);

    /// Puts the body to sleep until something touches it or a force is added.
    void Sleep();
    /// Wakes the body.
    void WakeUp();
    /// True while the body sleeps.
    bool IsSleeping() const;

    /// Template-facing fields.
    static void DeclareFields(FieldList<Rigidbody>& f);

    /// The simulation state (for the physics world only).
    physics_detail::BodyState* state() const { return state_.get(); }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend struct PhysicsWorld::Impl;
    void PushSettings();

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    float maxAngularVelocity_ = 7.0f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool continuous_ = true;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    std::unique_ptr<physics_detail::BodyState> state_;
};

}  // namespace engine
