#pragma once

#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/ShapeDesc.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <memory>

namespace engine {

namespace physics_detail {
struct ColliderState;
}

class Rigidbody;

/// Base of every collider: a shape on a scene object. A collider belongs to the nearest
/// Rigidbody on its object or above it (as part of that body's compound shape); without one
/// it is static. Triggers report OnTriggerEnter instead of colliding. Colliders that are
/// disabled or on inactive objects take no part in collisions or queries.
class Collider : public Component {
  public:
    ~Collider() override;

    /// Trigger colliders let bodies pass and report OnTriggerEnter.
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    /// Friction coefficient (the average of both sides is used).
    float friction() const { return friction_; }
    void SetFriction(float friction);
    /// Restitution, 0 to 1 (the average of both sides is used).
    float bounciness() const { return bounciness_; }
    void SetBounciness(float bounciness);
    /// The rigid body this collider moves with, or null for a static collider.
    Rigidbody* attachedRigidbody() const;
    /// World-space bounding box (empty at the object's position when not simulated).
    Bounds bounds() const;

    /// Describes the shape (for the physics world).
    virtual void Describe(ShapeDesc& desc) const = 0;

    /// The simulation state (for the physics world only).
    physics_detail::ColliderState* state() const { return state_.get(); }

  protected:
    Collider();
    void OnEnable() override;
    void OnDisable() override;
    /// Called by subclasses when a shape value changed: the shape is rebuilt.
    void ShapeChanged();

    /// Fields shared by every collider type.
    template <class T>
    static void DeclareColliderFields(FieldList<T>& f) {
        f("isTrigger", static_cast<bool T::*>(&Collider::isTrigger_))(
            "friction", static_cast<float T::*>(&Collider::friction_))(
            "bounciness", static_cast<float T::*>(&Collider::bounciness_));
    }

  private:
    friend struct PhysicsWorld::Impl;
    bool isTrigger_ = false;
    float friction_ = 0.6f;
    float bounciness_ = 0.0f;
    std::unique_ptr<physics_detail::ColliderState> state_;
};

}  // namespace engine
