/*
 * Wraps one Bullet rigid body as a scene component, answering from the simulation while the body
 * is registered there and from stored state or the transform otherwise. Enabling hands the
 * component to the physics world and disabling takes it back, carrying linear velocity across.
 * Pose, velocity and force calls go straight to the Bullet body. Mass, gravity and similar
 * settings are kept in members and pushed to the world when they change. The Bullet frame sits at
 * the centre of mass, so object poses are converted on the way in and out.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Log.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/scene/World.h"

namespace engine {

using physics_detail::ToBt;
using physics_detail::ToGlm;

namespace {
// The body when it is simulated, or null.
btRigidBody* Live(const std::unique_ptr<physics_detail::BodyState>& st) {
    // The result is a borrowed pointer that BodyState still owns. This test is narrower than the
    // `world != nullptr` one used for settings: it decides whether pose, velocity and force calls
    // reach Bullet.
    return st->registered ? st->body.get() : nullptr;
}
}  // namespace

Rigidbody::Rigidbody() : state_(std::make_unique<physics_detail::BodyState>()) {
    // The state points back at this object, so the component's address must stay the same for as
    // long as the state is in use.
    state_->owner = this;
}

Rigidbody::~Rigidbody() {
    if (state_->world != nullptr) {
        state_->world->UnregisterBody(*this);
    }
}

void Rigidbody::OnEnable() {
    PhysicsWorld* physics = world().GetSystem<PhysicsWorld>();
    if (physics == nullptr) {
        Log::Warning("Rigidbody on '{}': the world has no PhysicsWorld", gameObject().name());
        return;
    }
    // Taken before registering, so the velocity put on the body is the one held while it was out
    // of the simulation.
    const glm::vec3 v = state_->preVelocity;
    physics->impl().RegisterBody(*this);
    state_->body->setLinearVelocity(ToBt(v));
}

void Rigidbody::OnDisable() {
    if (state_->world != nullptr) {
        // Must come before unregistering, because velocity() reads the Bullet body only while it
        // is registered.
        state_->preVelocity = velocity();
        state_->world->UnregisterBody(*this);
    }
}

// Does nothing outside a world; the new value then simply stays in the members.
void Rigidbody::PushSettings() {
    if (state_->world != nullptr) {
        state_->world->ApplyBodyFlags(*state_);
    }
}

void Rigidbody::SetMass(float mass) {
    // Written as a negated comparison so that NaN is refused along with zero and negative values;
    // the ratio below also relies on mass_ never being set to zero here.
    if (!(mass > 0.0f)) {
        Log::Warning("Rigidbody on '{}': mass must be positive", gameObject().name());
        return;
    }
    const float ratio = mass / mass_;
    mass_ = mass;
    // Automatic inertia scales with the mass.
    if (!state_->inertiaExplicit) {
        // Going from mass 2 to 6 gives a ratio of 3, so an automatic inertia of (1, 2, 1) becomes
        // (3, 6, 3). An explicit tensor is left as the caller set it.
        state_->inertia *= ratio;
    }
    PushSettings();
}

void Rigidbody::SetDrag(float drag) {
    // A negative drag would make the divisor 1 + drag * step less than 1 and speed the body up, so
    // -2 is stored as 0.
    drag_ = drag < 0.0f ? 0.0f : drag;
}

void Rigidbody::SetAngularDrag(float angularDrag) {
    angularDrag_ = angularDrag < 0.0f ? 0.0f : angularDrag;
}

void Rigidbody::SetMaxAngularVelocity(float rate) {
    maxAngularVelocity_ = rate;
}

void Rigidbody::SetUseGravity(bool use) {
    useGravity_ = use;
    PushSettings();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (kinematic == isKinematic_) {
        return;
    }
    isKinematic_ = kinematic;
    if (state_->world != nullptr) {
        state_->world->BodyFlagsChanged(*this);
    }
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    constraints_ = constraints;
    PushSettings();
}

void Rigidbody::SetContinuousCollision(bool on) {
    continuous_ = on;
    PushSettings();
}

glm::vec3 Rigidbody::centerOfMass() const {
    if (state_->world != nullptr && !state_->comExplicit) {
        // An automatic centre depends on the colliders, so the world is flushed before it is read;
        // an explicit one needs no flush.
        state_->world->Flush();
    }
    return state_->com;
}

void Rigidbody::SetCenterOfMass(const glm::vec3& local) {
    if (btRigidBody* body = Live(state_)) {
        // The body's frame sits at the centre of mass: rebuild it around the new one.
        state_->world->Flush();
        // The pose must be read while the old centre is still in the state, since the conversion
        // from the Bullet frame depends on it. The object then stays put while the frame shifts:
        // at position (5, 0, 0), unrotated and unscaled, a new centre of (0, 1, 0) puts the
        // frame's origin at (5, 1, 0).
        const glm::vec3 pos = position();
        const glm::quat rot = rotation();
        state_->comExplicit = true;
        state_->com = local;
        body->setWorldTransform(PhysicsWorld::Impl::BodyFrameFor(*state_, pos, rot));
        state_->world->RebuildBody(*state_);
        return;
    }
    state_->comExplicit = true;
    state_->com = local;
}

glm::vec3 Rigidbody::worldCenterOfMass() const {
    if (btRigidBody* body = Live(state_)) {
        return ToGlm(body->getWorldTransform().getOrigin());
    }
    return transform().TransformPoint(state_->com);
}

glm::vec3 Rigidbody::inertiaTensor() const {
    if (state_->world != nullptr && !state_->inertiaExplicit) {
        state_->world->Flush();
    }
    return state_->inertia;
}

void Rigidbody::SetInertiaTensor(const glm::vec3& inertia) {
    // From here on SetMass stops scaling the tensor and inertiaTensor() stops flushing; no method
    // in this class clears the flag.
    state_->inertiaExplicit = true;
    state_->inertia = inertia;
    PushSettings();
}

glm::vec3 Rigidbody::velocity() const {
    if (btRigidBody* body = Live(state_)) {
        return ToGlm(body->getLinearVelocity());
    }
    return state_->preVelocity;
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
    if (btRigidBody* body = Live(state_)) {
        body->setLinearVelocity(ToBt(v));
        // A sleeping body is not integrated, so without waking it the new velocity would have no
        // visible effect.
        body->activate(true);
    } else {
        state_->preVelocity = v;
    }
}

glm::vec3 Rigidbody::angularVelocity() const {
    if (btRigidBody* body = Live(state_)) {
        return ToGlm(body->getAngularVelocity());
    }
    return glm::vec3(0.0f);
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
    if (btRigidBody* body = Live(state_)) {
        body->setAngularVelocity(ToBt(w));
        body->activate(true);
    }
}

glm::vec3 Rigidbody::GetPointVelocity(const glm::vec3& worldPoint) const {
    if (btRigidBody* body = Live(state_)) {
        // Bullet wants the offset from the centre of mass in world axes and returns v + w × r.
        // With v = 0, w = (0, 2, 0) and r = (3, 0, 0) the result is (0, 0, -6).
        return ToGlm(body->getVelocityInLocalPoint(ToBt(worldPoint) -
                                                   body->getWorldTransform().getOrigin()));
    }
    return glm::vec3(0.0f);
}

glm::vec3 Rigidbody::position() const {
    if (Live(state_) != nullptr) {
        glm::vec3 pos;
        glm::quat rot;
        PhysicsWorld::Impl::BodyPose(*state_, pos, rot);
        return pos;
    }
    return transform().position();
}

glm::quat Rigidbody::rotation() const {
    if (btRigidBody* body = Live(state_)) {
        return glm::normalize(ToGlm(body->getWorldTransform().getRotation()));
    }
    return transform().rotation();
}

void Rigidbody::SetPosition(const glm::vec3& position) {
    if (btRigidBody* body = Live(state_)) {
        const btTransform frame = PhysicsWorld::Impl::BodyFrameFor(*state_, position, rotation());
        body->setWorldTransform(frame);
        // Bullet derives interpolated motion from this second transform, so it has to jump as well
        // or the old pose could still show through.
        body->setInterpolationWorldTransform(frame);
        body->activate(true);
        if (isKinematic_) {
            // Replaces any move target still pending, which could otherwise pull the body away
            // from the place it was just teleported to.
            state_->hasMoveTarget = true;
            state_->movePos = position;
            state_->moveRot = rotation();
        }
    } else {
        transform().SetPosition(position);
    }
}

void Rigidbody::SetRotation(const glm::quat& rot) {
    if (btRigidBody* body = Live(state_)) {
        // Turning about the object's origin also moves the frame's origin when the centre of mass
        // is offset. With the object at zero and a centre of (1, 0, 0), a quarter turn about Z
        // takes it to (0, 1, 0).
        const glm::vec3 pos = position();
        const btTransform frame = PhysicsWorld::Impl::BodyFrameFor(*state_, pos, rot);
        body->setWorldTransform(frame);
        body->setInterpolationWorldTransform(frame);
        body->activate(true);
        if (isKinematic_) {
            state_->hasMoveTarget = true;
            state_->movePos = pos;
            state_->moveRot = rot;
        }
    } else {
        transform().SetRotation(rot);
    }
}

void Rigidbody::MovePosition(const glm::vec3& position) {
    if (Live(state_) == nullptr) {
        transform().SetPosition(position);
        return;
    }
    // Fills in the other half of the target only when none is pending, so MovePosition and
    // MoveRotation combine in either order instead of the second undoing the first.
    if (!state_->hasMoveTarget) {
        state_->moveRot = rotation();
    }
    state_->movePos = position;
    state_->hasMoveTarget = true;
}

void Rigidbody::MoveRotation(const glm::quat& rot) {
    if (Live(state_) == nullptr) {
        transform().SetRotation(rot);
        return;
    }
    if (!state_->hasMoveTarget) {
        state_->movePos = position();
    }
    state_->moveRot = rot;
    state_->hasMoveTarget = true;
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    btRigidBody* body = Live(state_);
    if (body == nullptr || isKinematic_) {
        return;
    }
    body->activate(true);
    switch (mode) {
        case ForceMode::Force:
            body->applyCentralForce(ToBt(force));
            break;
        case ForceMode::Acceleration:
            // Bullet divides by mass, so multiplying first cancels it: an acceleration of 3 on
            // mass 4 becomes a force of 12 and still yields 3. Forces accumulate until the step,
            // whereas the impulses below change velocity at once.
            body->applyCentralForce(ToBt(force * mass_));
            break;
        case ForceMode::Impulse:
            body->applyCentralImpulse(ToBt(force));
            break;
        case ForceMode::VelocityChange:
            body->applyCentralImpulse(ToBt(force * mass_));
            break;
    }
}

void Rigidbody::AddRelativeForce(const glm::vec3& force, ForceMode mode) {
    AddForce(rotation() * force, mode);
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    btRigidBody* body = Live(state_);
    if (body == nullptr || isKinematic_) {
        return;
    }
    body->activate(true);
    switch (mode) {
        case ForceMode::Force:
            body->applyTorque(ToBt(torque));
            break;
        case ForceMode::Impulse:
            body->applyTorqueImpulse(ToBt(torque));
            break;
        case ForceMode::Acceleration:
        case ForceMode::VelocityChange: {
            // Inertia-independent: change the spin directly.
            const float dt = mode == ForceMode::Acceleration ? time().fixedDeltaTime() : 1.0f;
            // Setting the velocity directly bypasses the angular factor, so it is multiplied in
            // per axis; an axis with factor 0 gains no spin.
            body->setAngularVelocity(body->getAngularVelocity() +
                                     ToBt(torque * dt) * body->getAngularFactor());
            break;
        }
    }
}

void Rigidbody::AddRelativeTorque(const glm::vec3& torque, ForceMode mode) {
    AddTorque(rotation() * torque, mode);
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint,
                                   ForceMode mode) {
    btRigidBody* body = Live(state_);
    if (body == nullptr || isKinematic_) {
        return;
    }
    body->activate(true);
    // The lever arm starts at the centre of mass. An arm of (2, 0, 0) with a force of (0, 3, 0)
    // adds a torque of (0, 0, 6) to the push.
    const btVector3 rel = ToBt(worldPoint) - body->getWorldTransform().getOrigin();
    // Mass scaling makes only the linear part independent of mass; the resulting spin still
    // depends on the inertia.
    const float scale =
        (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) ? mass_ : 1.0f;
    const btVector3 f = ToBt(force * scale);
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration) {
        body->applyForce(f, rel);
    } else {
        body->applyImpulse(f, rel);
    }
}

void Rigidbody::Sleep() {
    if (btRigidBody* body = Live(state_)) {
        if (!isKinematic_) {
            // Velocities are cleared first so that the body does not resume its old motion when
            // woken.
            body->setLinearVelocity(btVector3(0, 0, 0));
            body->setAngularVelocity(btVector3(0, 0, 0));
            body->setActivationState(ISLAND_SLEEPING);
        }
    }
}

void Rigidbody::WakeUp() {
    if (btRigidBody* body = Live(state_)) {
        body->activate(true);
    }
}

bool Rigidbody::IsSleeping() const {
    btRigidBody* body = Live(state_);
    // A body outside the simulation reports false, as does one that Bullet has merely marked as
    // ready to sleep.
    return body != nullptr && !body->isActive();
}

void Rigidbody::DeclareFields(FieldList<Rigidbody>& f) {
    // Names bind to the members themselves, so writing through them skips the setters' checks and
    // pushes. Centre of mass and inertia live in the state and are not listed.
    f("mass", &Rigidbody::mass_)("drag", &Rigidbody::drag_)(
        "angularDrag", &Rigidbody::angularDrag_)("maxAngularVelocity",
                                                 &Rigidbody::maxAngularVelocity_)(
        "useGravity", &Rigidbody::useGravity_)("isKinematic", &Rigidbody::isKinematic_)(
        "constraints", &Rigidbody::constraints_)("continuousCollision", &Rigidbody::continuous_);
}

}  // namespace engine
