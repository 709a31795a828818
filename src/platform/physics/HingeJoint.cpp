#include "platform/physics/HingeJoint.h"

#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"

#include <cmath>

namespace engine {

using namespace physics_detail;

HingeJoint::HingeJoint() : state_(std::make_unique<JointState>()) {}

HingeJoint::~HingeJoint() {
    if (state_->world != nullptr) {
        state_->world->UnregisterJoint(*this);
    }
}

void HingeJoint::SetConnectedBody(Rigidbody* body) {
    connectedBody_ = body;
    dirty_ = true;
}

void HingeJoint::SetAnchor(const glm::vec3& anchor) {
    anchor_ = anchor;
    dirty_ = true;
}

void HingeJoint::SetAxis(const glm::vec3& axis) {
    axis_ = axis;
    dirty_ = true;
}

void HingeJoint::OnEnable() {
    if (isBroken_) {
        return;
    }
    PhysicsWorld* physics = world().GetSystem<PhysicsWorld>();
    if (physics == nullptr) {
        Log::Warning("HingeJoint on '{}': the world has no PhysicsWorld", gameObject().name());
        return;
    }
    state_->world = &physics->impl();
    dirty_ = true;
    physics->impl().RegisterJoint(*this);
}

void HingeJoint::OnDisable() {
    if (state_->world != nullptr) {
        state_->world->UnregisterJoint(*this);
        state_->world = nullptr;
    }
}

void HingeJoint::ReleaseConstraint(PhysicsWorld::Impl& impl) {
    if (state_->constraint) {
        impl.dynamics.removeConstraint(state_->constraint.get());
        state_->constraint.reset();
    }
    state_->own = nullptr;
    state_->connected = nullptr;
    dirty_ = true;
}

bool HingeJoint::UsesBody(const Rigidbody& body) const {
    return state_->own == &body || state_->connected == &body;
}

void HingeJoint::BeforeStep(PhysicsWorld::Impl& impl, float step) {
    if (isBroken_) {
        return;
    }
    Rigidbody* own = GetComponent<Rigidbody>();
    Rigidbody* other = connectedBody_.get();
    BodyState* ownState = PhysicsWorld::Impl::StateOf(own);
    BodyState* otherState = PhysicsWorld::Impl::StateOf(other);
    if (ownState == nullptr || !ownState->registered ||
        (otherState != nullptr && !otherState->registered) || other == own) {
        ReleaseConstraint(impl);
        return;
    }
    JointState& js = *state_;
    if (js.constraint &&
        (dirty_ || js.own != own || js.connected != other || js.ownVersion != ownState->version ||
         (otherState != nullptr && js.connectedVersion != otherState->version))) {
        ReleaseConstraint(impl);
    }
    if (!js.constraint) {
        // The joint frame in world space: X along the axis, through the anchor.
        const Transform& t = transform();
        const glm::vec3 pivot = t.TransformPoint(anchor_);
        glm::vec3 x = math::SafeNormalize(t.TransformDirection(axis_));
        if (x == glm::vec3(0.0f)) {
            x = glm::vec3(1, 0, 0);
        }
        const glm::vec3 helper = std::abs(x.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
        const glm::vec3 z = glm::normalize(glm::cross(x, helper));
        const glm::vec3 y = glm::cross(z, x);
        btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
        const btTransform frame(basis, ToBt(pivot));
        const btTransform inOwn = ownState->body->getWorldTransform().inverse() * frame;
        if (otherState != nullptr) {
            const btTransform inOther = otherState->body->getWorldTransform().inverse() * frame;
            js.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(
                *otherState->body, *ownState->body, inOther, inOwn, RO_XYZ);
        } else {
            js.constraint =
                std::make_unique<btGeneric6DofSpring2Constraint>(*ownState->body, inOwn, RO_XYZ);
        }
        js.constraint->setLinearLowerLimit(btVector3(0, 0, 0));
        js.constraint->setLinearUpperLimit(btVector3(0, 0, 0));
        impl.dynamics.addConstraint(js.constraint.get(), true);
        js.own = own;
        js.connected = other;
        js.ownVersion = ownState->version;
        js.connectedVersion = otherState != nullptr ? otherState->version : -1;
        dirty_ = false;
        ownState->body->activate(true);
        if (otherState != nullptr) {
            otherState->body->activate(true);
        }
    }
    btGeneric6DofSpring2Constraint& c = *js.constraint;
    if (useLimits_) {
        c.setAngularLowerLimit(btVector3(limits_.min * math::kDeg2Rad, 0, 0));
        c.setAngularUpperLimit(btVector3(limits_.max * math::kDeg2Rad, 0, 0));
    } else {
        // Lower above upper leaves the axis free.
        c.setAngularLowerLimit(btVector3(1, 0, 0));
        c.setAngularUpperLimit(btVector3(-1, 0, 0));
    }
    c.enableSpring(3, useSpring_);
    if (useSpring_) {
        c.setStiffness(3, spring_.spring, true);
        c.setDamping(3, spring_.damper, true);
        c.setEquilibriumPoint(3, spring_.targetPosition * math::kDeg2Rad);
    }
    const float limit = std::min(breakForce_, breakTorque_);
    c.setBreakingImpulseThreshold(std::isfinite(limit) ? std::max(0.0f, limit) * step
                                                       : SIMD_INFINITY);
}

bool HingeJoint::CheckBroken(PhysicsWorld::Impl& impl) {
    if (isBroken_ || !state_->constraint || state_->constraint->isEnabled()) {
        return false;
    }
    isBroken_ = true;
    ReleaseConstraint(impl);
    return true;
}

void HingeJoint::FireBroken() {
    broken.Invoke(breakForce_);
    world().Destroy(*this);
}

float HingeJoint::angle() const {
    if (!state_->constraint) {
        return 0.0f;
    }
    state_->constraint->calculateTransforms();
    return state_->constraint->getAngle(0) * math::kRad2Deg;
}

void HingeJoint::DeclareFields(FieldList<HingeJoint>& f) {
    f("connectedBody", &HingeJoint::connectedBody_)("anchor", &HingeJoint::anchor_)(
        "axis", &HingeJoint::axis_)("useSpring", &HingeJoint::useSpring_)(
        "spring", &HingeJoint::spring_)("useLimits", &HingeJoint::useLimits_)(
        "limits", &HingeJoint::limits_)("breakForce", &HingeJoint::breakForce_)(
        "breakTorque", &HingeJoint::breakTorque_);
}

}  // namespace engine
