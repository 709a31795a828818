#include "platform/physics/WheelCollider.h"

#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"

#include <algorithm>
#include <cmath>

namespace engine {

using namespace physics_detail;

namespace {

// Highest grip a curve allows at a slip: below the extremum the tyre can still reach the
// peak by slipping more, so the peak is available.
float GripAt(const WheelFrictionCurve& c, float slip) {
    slip = std::abs(slip);
    float value;
    if (slip <= c.extremumSlip) {
        value = c.extremumValue;
    } else if (slip >= c.asymptoteSlip || c.asymptoteSlip <= c.extremumSlip) {
        value = c.asymptoteValue;
    } else {
        const float t = (slip - c.extremumSlip) / (c.asymptoteSlip - c.extremumSlip);
        value = c.extremumValue + (c.asymptoteValue - c.extremumValue) * t;
    }
    return std::max(0.0f, value * c.stiffness);
}

}  // namespace

void WheelCollider::OnEnable() {
    PhysicsWorld* physics = world().GetSystem<PhysicsWorld>();
    if (physics == nullptr) {
        Log::Warning("WheelCollider on '{}': the world has no PhysicsWorld", gameObject().name());
        return;
    }
    world_ = &physics->impl();
    world_->RegisterWheel(*this);
}

void WheelCollider::OnDisable() {
    if (world_ != nullptr) {
        world_->UnregisterWheel(*this);
        world_ = nullptr;
    }
    grounded_ = false;
}

// Out of line: Ref<Rigidbody>::get needs the complete type.
Rigidbody* WheelCollider::attachedRigidbody() const {
    return body_.get();
}

float WheelCollider::rpm() const {
    return omega_ * 60.0f / (2.0f * math::kPi);
}

Rigidbody* WheelCollider::ResolveBody() {
    Rigidbody* rb = body_.get();
    if (rb == nullptr || !rb->isActiveAndEnabled()) {
        rb = nullptr;
        for (const Transform* t = &transform(); t != nullptr; t = t->parent()) {
            Rigidbody* candidate = t->gameObject().GetComponent<Rigidbody>();
            if (candidate != nullptr && candidate->isActiveAndEnabled()) {
                rb = candidate;
                break;
            }
        }
        body_ = rb;
    }
    return rb;
}

void WheelCollider::Simulate(PhysicsWorld::Impl& impl, float dt) {
    Rigidbody* rb = body_.get();
    BodyState* bs = PhysicsWorld::Impl::StateOf(rb);
    const float inertia = std::max(1e-4f, 0.5f * mass_ * radius_ * radius_);
    if (bs == nullptr || !bs->registered || rb->isKinematic() || dt <= 0.0f) {
        grounded_ = false;
        return;
    }
    btRigidBody& body = *bs->body;
    const Transform& t = transform();
    const glm::quat rot = t.rotation();
    const glm::vec3 up = rot * glm::vec3(0, 1, 0);
    const glm::vec3 origin = t.position() + rot * center_;
    const float travel = std::max(0.0f, suspensionDistance_);

    RaycastHit ground;
    const bool wasGrounded = grounded_;
    grounded_ = impl.NearestRay(origin, -up, travel + radius_,
                                impl.collideMask[static_cast<size_t>(gameObject().layer() & 31)],
                                false, rb, ground);
    const bool driving = motorTorque_ != 0.0f;
    if (driving) {
        body.activate(true);
    }
    if (!grounded_) {
        // In the air: the motor and brake act on the free wheel only.
        omega_ += motorTorque_ / inertia * dt;
        const float brake = brakeTorque_ / inertia * dt;
        omega_ = std::abs(omega_) <= brake ? 0.0f : omega_ - std::copysign(brake, omega_);
        length_ = travel;
        slipLong_ = slipLat_ = 0.0f;
        hit_ = WheelHit{};
        spinAngle_ = math::Repeat(spinAngle_ + omega_ * dt * math::kRad2Deg, 360.0f);
        return;
    }
    const float length = math::Clamp(ground.distance - radius_, 0.0f, travel);
    const float previous = wasGrounded ? length_ : length;
    length_ = length;

    // Suspension: carry this wheel's share of the weight at the target point, plus a spring
    // and damper about it.
    const int wheels = std::max(1, bs->wheelCount);
    const float sprung = rb->mass() / static_cast<float>(wheels);
    const float weight = std::max(0.0f, -glm::dot(impl.gravity, up)) * sprung;
    const float rest = travel * (1.0f - math::Clamp01(suspensionSpring_.targetPosition));
    const float compressionSpeed = (previous - length) / dt;
    const float load = std::max(0.0f, weight + suspensionSpring_.spring * (rest - length) +
                                          suspensionSpring_.damper * compressionSpeed);

    // Tyre frame on the ground.
    const glm::vec3 normal = ground.normal;
    const glm::quat steer = glm::angleAxis(steerAngle_ * math::kDeg2Rad, up);
    glm::vec3 forward = steer * (rot * glm::vec3(0, 0, 1));
    forward = math::SafeNormalize(forward - normal * glm::dot(forward, normal));
    if (forward == glm::vec3(0.0f)) {
        forward = rot * glm::vec3(0, 0, 1);
    }
    const glm::vec3 side = glm::normalize(glm::cross(normal, forward));

    glm::vec3 contactVel = ToGlm(
        body.getVelocityInLocalPoint(ToBt(ground.point) - body.getWorldTransform().getOrigin()));
    if (ground.rigidbody != nullptr) {
        contactVel -= ground.rigidbody->GetPointVelocity(ground.point);
    }
    const float vLong = glm::dot(contactVel, forward);
    const float vLat = glm::dot(contactVel, side);
    // Gravity's drift along the ground during this step, which the grip must also hold.
    // The grip removes only part of the slip each step: the wheels share one body and their
    // impulses also turn it, so removing all of it would overshoot and chatter.
    constexpr float kRelax = 0.5f;
    const float endLong = kRelax * vLong + glm::dot(impl.gravity, forward) * dt;
    const float endLat = kRelax * vLat + glm::dot(impl.gravity, side) * dt;

    const float capLong = load * GripAt(forwardFriction_, slipLong_) * dt;
    const float capLat = load * GripAt(sidewaysFriction_, slipLat_) * dt;
    // Each direction is limited by its own curve (a separate grip budget per axis keeps
    // the car steerable while it brakes hard).
    auto clampGrip = [&](float& jl, float& jt) {
        jl = math::Clamp(jl, -capLong, capLong);
        jt = math::Clamp(jt, -capLat, capLat);
    };

    omega_ += motorTorque_ / inertia * dt;
    const float r = radius_;
    float jLong = 0.0f;
    float jLat = -endLat * sprung;
    bool held = false;
    const float brakeImpulse = brakeTorque_ * dt;
    if (brakeImpulse > 0.0f) {
        // Can the brake hold the wheel still while the grip stops the contact?
        float jl = -endLong * sprung;
        float jt = jLat;
        clampGrip(jl, jt);
        const float needed = -inertia * omega_ + jl * r;
        if (std::abs(needed) <= brakeImpulse) {
            held = true;
            omega_ = 0.0f;
            jLong = jl;
            jLat = jt;
        }
    }
    if (!held) {
        if (brakeImpulse > 0.0f) {
            const float brake = brakeImpulse / inertia;
            omega_ = std::abs(omega_) <= brake ? 0.0f : omega_ - std::copysign(brake, omega_);
        }
        // Impulse that makes the tread match the ground, shared between wheel and body.
        const float slipSpeed = omega_ * r - endLong;
        jLong = slipSpeed / (r * r / inertia + 1.0f / sprung);
        clampGrip(jLong, jLat);
        omega_ -= jLong * r / inertia;
    }

    const glm::vec3 force = (up * load * dt + forward * jLong + side * jLat) / dt;
    // The load acts at the contact; the grip acts at the height of the centre of mass, so
    // that braking and cornering do not pitch and roll the body into a bounce.
    const glm::vec3 com = ToGlm(body.getWorldTransform().getOrigin());
    const glm::vec3 toContact = ground.point - com;
    const glm::vec3 gripPoint = toContact - up * glm::dot(toContact, up);
    // Applied without waking the body: a resting car may sleep on its springs.
    body.applyForce(ToBt(up * load), ToBt(toContact));
    body.applyForce(ToBt((forward * jLong + side * jLat) / dt), ToBt(gripPoint));
    if (ground.rigidbody != nullptr && !ground.rigidbody->isKinematic()) {
        ground.rigidbody->AddForceAtPosition(-force, ground.point);
    }

    const float refSpeed = std::max(std::abs(vLong), 1.0f);
    slipLong_ = (omega_ * r - vLong) / refSpeed;
    slipLat_ = vLat / refSpeed;
    spinAngle_ = math::Repeat(spinAngle_ + omega_ * dt * math::kRad2Deg, 360.0f);

    hit_.collider = ground.collider;
    hit_.point = ground.point;
    hit_.normal = normal;
    hit_.forwardDir = forward;
    hit_.sidewaysDir = side;
    hit_.force = load;
    hit_.forwardSlip = slipLong_;
    hit_.sidewaysSlip = slipLat_;
}

void WheelCollider::GetWorldPose(glm::vec3& position, glm::quat& rotation) const {
    const Transform& t = transform();
    const glm::quat rot = t.rotation();
    const float extension = grounded_ ? length_ : std::max(0.0f, suspensionDistance_);
    position = t.position() + rot * center_ - (rot * glm::vec3(0, 1, 0)) * extension;
    rotation = rot * glm::angleAxis(steerAngle_ * math::kDeg2Rad, glm::vec3(0, 1, 0)) *
               glm::angleAxis(spinAngle_ * math::kDeg2Rad, glm::vec3(1, 0, 0));
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!grounded_) {
        return false;
    }
    hit = hit_;
    return true;
}

void WheelCollider::DeclareFields(FieldList<WheelCollider>& f) {
    f("radius", &WheelCollider::radius_)("suspensionDistance", &WheelCollider::suspensionDistance_)(
        "center", &WheelCollider::center_)("suspensionSpring", &WheelCollider::suspensionSpring_)(
        "forwardFriction", &WheelCollider::forwardFriction_)(
        "sidewaysFriction", &WheelCollider::sidewaysFriction_)("mass", &WheelCollider::mass_)(
        "motorTorque", &WheelCollider::motorTorque_)("brakeTorque", &WheelCollider::brakeTorque_)(
        "steerAngle", &WheelCollider::steerAngle_);
}

}  // namespace engine
