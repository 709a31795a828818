#include "platform/physics/HingeJoint.h"

#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

using namespace physics_detail;

HingeJoint::HingeJoint() : state_(std::make_unique<JointState>()) {}

HingeJoint::~HingeJoint() {
    if (state_->world != nullptr) {
        state_->world->UnregisterJoint(*this);
    }
}

// Out of line: Ref<Rigidbody>::get needs the complete type.
Rigidbody* HingeJoint::connectedBody() const {
    return connectedBody_.get();
}

void HingeJoint::SetConnectedBody(Rigidbody* body) {
    connectedBody_ = body;
    dirty_ = true;
    state_->framed = false;
}

void HingeJoint::SetAnchor(const glm::vec3& anchor) {
    anchor_ = anchor;
    dirty_ = true;
    state_->framed = false;
}

void HingeJoint::SetAxis(const glm::vec3& axis) {
    axis_ = axis;
    dirty_ = true;
    state_->framed = false;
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
    state_->framed = false;  // enabled again: joined as the bodies stand now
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
        // The bodies are still registered here: a body going away releases its joints first.
        for (Rigidbody* rb : {state_->own, state_->connected}) {
            if (BodyState* bs = PhysicsWorld::Impl::StateOf(rb); bs != nullptr) {
                bs->jointCount = std::max(0, bs->jointCount - 1);
                impl.ApplyContinuous(*bs);
            }
        }
    }
    state_->own = nullptr;
    state_->connected = nullptr;
    dirty_ = true;
}

bool HingeJoint::UsesBody(const Rigidbody& body) const {
    return state_->own == &body || state_->connected == &body;
}

namespace {

// Inertia of a body about a world line through `pivot` along `axis` (infinite when static).
float InertiaAbout(const btRigidBody& body, const btVector3& pivot, const btVector3& axis) {
    constexpr float kNone = std::numeric_limits<float>::infinity();
    if (body.getInvMass() <= 0.0f) {
        return kNone;
    }
    const float inv = axis.dot(body.getInvInertiaTensorWorld() * axis);
    const float own = inv > 0.0f ? 1.0f / inv : kNone;
    btVector3 arm = body.getCenterOfMassPosition() - pivot;
    arm -= axis * axis.dot(arm);
    return own + arm.length2() / body.getInvMass();
}

constexpr float kPivotErp = 0.8f;

// Wraps radians into [-pi, pi].
float WrapAngle(float a) {
    return std::remainder(a, 2.0f * math::kPi);
}

}  // namespace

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
    btRigidBody& ownBody = *ownState->body;
    // Body A is the connected body, or Bullet's fixed body standing for the world (at the
    // origin), so that the hinge angle is always this body's turn relative to A.
    btRigidBody& otherBody =
        otherState != nullptr ? *otherState->body : btTypedConstraint::getFixedBody();
    if (!js.constraint) {
        // The joint frame in world space: Z (Bullet's hinge axis) along the axis, through
        // the anchor. Bullet bodies sit at their centre of mass, so each body's frame is
        // taken relative to its simulation transform, not to its object's origin.
        const Transform& t = transform();
        const glm::vec3 pivot = t.TransformPoint(anchor_);
        glm::vec3 z = math::SafeNormalize(t.TransformDirection(axis_));
        if (z == glm::vec3(0.0f)) {
            z = t.TransformDirection(glm::vec3(1, 0, 0));
        }
        const glm::vec3 helper = std::abs(z.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
        const glm::vec3 x = glm::normalize(glm::cross(helper, z));
        const glm::vec3 y = glm::cross(z, x);
        const btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
        const btTransform frame(basis, ToBt(pivot));
        // The other side's frame: kept from when the joint was first made, so that rebuilding
        // either body (a collider added, a wheel that grows) keeps the joint where it was.
        const Transform* otherObject = other != nullptr ? &other->transform() : nullptr;
        if (!js.framed) {
            const glm::quat rotation = ToGlm(frame.getRotation());
            js.otherPivot =
                otherObject != nullptr ? otherObject->InverseTransformPoint(pivot) : pivot;
            js.otherBasis = otherObject != nullptr
                                ? glm::normalize(glm::inverse(otherObject->rotation()) * rotation)
                                : rotation;
            js.framed = true;
        }
        const glm::vec3 otherPivot =
            otherObject != nullptr ? otherObject->TransformPoint(js.otherPivot) : js.otherPivot;
        const glm::quat otherBasis = otherObject != nullptr
                                         ? glm::normalize(otherObject->rotation() * js.otherBasis)
                                         : js.otherBasis;
        const btTransform otherFrame(ToBt(otherBasis), ToBt(otherPivot));
        const btTransform inOwn = ownBody.getWorldTransform().inverse() * frame;
        const btTransform inOther = otherBody.getWorldTransform().inverse() * otherFrame;
        // Bullet's hinge builds its point rows along and across the arm to each body (its
        // frame offset mode), which keeps a long arm on a light body from stretching.
        js.constraint =
            std::make_unique<btHingeConstraint>(otherBody, ownBody, inOther, inOwn, false);
        js.constraint->setUseFrameOffset(true);
        // Pull a stretched pivot back faster than Bullet's default (0.2 of the error per
        // step): a swinging arm drifts outward a little every step, and at 0.2 that adds
        // up to about 1 % of its length.
        js.constraint->setParam(BT_CONSTRAINT_ERP, kPivotErp);
        impl.dynamics.addConstraint(js.constraint.get(), true);
        js.own = own;
        js.connected = other;
        js.ownVersion = ownState->version;
        js.connectedVersion = otherState != nullptr ? otherState->version : -1;
        for (BodyState* bs : {ownState, otherState}) {
            if (bs != nullptr) {
                bs->jointCount++;
                impl.ApplyContinuous(*bs);
            }
        }
        dirty_ = false;
        ownBody.activate(true);
        otherBody.activate(true);
    }
    btHingeConstraint& c = *js.constraint;
    // Bullet's hinge angle turns the other way round: this body's angle is its negative.
    const float lo = std::max(limits_.min, -180.0f);
    const float hi = std::min(limits_.max, 180.0f);
    if (useLimits_ && lo <= hi && hi - lo < 360.0f) {
        c.setLimit(-hi * math::kDeg2Rad, -lo * math::kDeg2Rad, 1.0f, 0.5f, 1.0f);
    } else {
        // Lower above upper leaves the axis free.
        c.setLimit(1.0f, -1.0f);
    }
    if (useSpring_ && step > 0.0f) {
        // Implicit spring and damper about the axis: the torque is the one that gives the
        // wanted angle after this step, so that no stiffness can make it overshoot.
        const btVector3 axis =
            ownBody.getWorldTransform().getBasis() * c.getBFrame().getBasis().getColumn(2);
        const btVector3 pivot = ownBody.getWorldTransform() * c.getBFrame().getOrigin();
        const float ia = InertiaAbout(otherBody, pivot, axis);
        const float ib = InertiaAbout(ownBody, pivot, axis);
        const float inertia = std::isfinite(ia) ? ia * ib / (ia + ib) : ib;
        const float error = WrapAngle(spring_.targetPosition * math::kDeg2Rad + c.getHingeAngle());
        const float rate = axis.dot(ownBody.getAngularVelocity() - otherBody.getAngularVelocity());
        const float ks = std::max(0.0f, spring_.spring);
        const float kd = std::max(0.0f, spring_.damper);
        if (std::isfinite(inertia) && inertia > 0.0f) {
            const float torque = (ks * error - (ks * step + kd) * rate) /
                                 (1.0f + (ks * step * step + kd * step) / inertia);
            ownBody.applyTorque(axis * torque);
            if (otherBody.getInvMass() > 0.0f) {
                otherBody.applyTorque(-axis * torque);
            }
            if (std::abs(error) > 1e-3f || std::abs(rate) > 1e-3f) {
                ownBody.activate(true);
                otherBody.activate(true);
            }
        }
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
    return -state_->constraint->getHingeAngle() * math::kRad2Deg;
}

void HingeJoint::DeclareFields(FieldList<HingeJoint>& f) {
    f("connectedBody", &HingeJoint::connectedBody_)("anchor", &HingeJoint::anchor_)(
        "axis", &HingeJoint::axis_)("useSpring", &HingeJoint::useSpring_)(
        "spring", &HingeJoint::spring_)("useLimits", &HingeJoint::useLimits_)(
        "limits", &HingeJoint::limits_)("breakForce", &HingeJoint::breakForce_)(
        "breakTorque", &HingeJoint::breakTorque_);
}

}  // namespace engine
