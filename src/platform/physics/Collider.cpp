/*
 * Ties a collider component to the physics world through a shared state record, whose world
 * pointer tells whether there is a simulation to notify. Enabling registers the collider;
 * disabling or destruction unregisters it while that pointer is set. Setters store their value
 * first, so it is kept even with no world, and then pass the change on.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Log.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/scene/World.h"

namespace engine {

Collider::Collider() : state_(std::make_unique<physics_detail::ColliderState>()) {
    state_->owner = this;
}

Collider::~Collider() {
    if (state_->world != nullptr) {
        state_->world->UnregisterCollider(*this);
    }
}

void Collider::OnEnable() {
    PhysicsWorld* physics = world().GetSystem<PhysicsWorld>();
    if (physics == nullptr) {
        Log::Warning("Collider on '{}': the world has no PhysicsWorld", gameObject().name());
        return;
    }
    physics->impl().RegisterCollider(*this);
}

void Collider::OnDisable() {
    if (state_->world != nullptr) {
        state_->world->UnregisterCollider(*this);
    }
}

void Collider::ShapeChanged() {
    if (state_->world != nullptr) {
        state_->world->ColliderShapeChanged(*this);
    } else {
        // With no world to tell, the change is only marked here.
        state_->shapeDirty = true;
    }
}

void Collider::SetIsTrigger(bool trigger) {
    if (trigger == isTrigger_) {
        return;
    }
    isTrigger_ = trigger;
    if (state_->world != nullptr) {
        state_->world->ColliderFlagsChanged(*this);
    }
}

void Collider::SetFriction(float friction) {
    friction_ = friction;
    // A collider with its own Bullet object takes the value directly; otherwise the body it is
    // attached to is told.
    if (state_->object) {
        state_->object->setFriction(friction);
    } else if (state_->world != nullptr && state_->attached != nullptr) {
        state_->world->BodyFlagsChanged(*state_->attached);
    }
}

void Collider::SetBounciness(float bounciness) {
    bounciness_ = bounciness;
    if (state_->object) {
        state_->object->setRestitution(bounciness);
    } else if (state_->world != nullptr && state_->attached != nullptr) {
        state_->world->BodyFlagsChanged(*state_->attached);
    }
}

Rigidbody* Collider::attachedRigidbody() const {
    // Attachments can be out of date after changes, so they are brought up to date before the
    // pointer is read.
    if (state_->world != nullptr && state_->world->attachmentsDirty) {
        state_->world->Flush();
    }
    return state_->attached;
}

Bounds Collider::bounds() const {
    Bounds b;
    b.center = transform().position();
    physics_detail::ColliderState& st = *state_;
    if (st.world == nullptr) {
        return b;
    }
    // Flush comes before the shape test, as pending changes can affect the shape.
    st.world->Flush();
    if (!st.shape) {
        return b;
    }
    const Transform& t = transform();
    const btTransform pose =
        physics_detail::MakeTransform(t.position() + t.rotation() * st.shapeOffset, t.rotation());
    btVector3 lo, hi;
    st.shape->getAabb(pose, lo, hi);
    // Corners become middle and half size: 1 and 5 on an axis give center 3, extent 2.
    b.center = physics_detail::ToGlm((lo + hi) * 0.5f);
    b.extents = physics_detail::ToGlm((hi - lo) * 0.5f);
    return b;
}

}  // namespace engine
