/*
 * Drives a tank from the input record on the same object, once per frame, in the order Move, Turn,
 * Animate. Move turns throttle and current speed into motor and brake torque, Turn steers the
 * leading wheels, and Animate reads the wheel colliders back to spin the visible wheels and scroll
 * the tracks. The brake value carries over from one frame to the next; a missing body, controller,
 * wheel or track is skipped or counts as zero.
 */
#include "combat/SimpleTank.h"

#include "combat/SimpleTankController.h"
#include "platform/core/MathUtil.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"

#include <cmath>

namespace {

// Speed the body is set to when it runs over the limit.
constexpr float kOverspeedSpeed = 5.0f;

engine::MeshRenderer* TrackRenderer(engine::Transform& body, const char* name) {
    engine::Transform* child = body.Find(name);
    return child != nullptr ? child->gameObject().GetComponent<engine::MeshRenderer>() : nullptr;
}

// A sum, not an average: four wheels at 60 rpm give 240, so a side's visible motion grows with its
// number of colliders. Empty entries add nothing.
float SumRpm(const std::vector<engine::Ref<engine::WheelCollider>>& wheels) {
    float sum = 0.0f;
    for (const auto& wheel : wheels) {
        if (wheel) {
            sum += wheel->rpm();
        }
    }
    return sum;
}

void ScrollTrack(engine::MeshRenderer* track, float rpm, float step, float& offset) {
    if (track == nullptr) {
        return;
    }
    engine::Material& material = track->material();
    // Continues from the offset held by the material; the reference parameter only receives the
    // result. At 240 rpm and a 0.02 s step the shift is 0.024, so 0.99 wraps round to 0.014.
    offset = engine::math::Repeat(material.mainTextureOffset().x + rpm * 0.005f * step, 1.0f);
    material.SetMainTextureOffset({offset, 0.0f});
}

}  // namespace

void SimpleTank::DeclareFields(engine::FieldList<SimpleTank>& f) {
    f("isTrackRotate", &SimpleTank::isTrackRotate)("turnSpeed", &SimpleTank::turnSpeed)(
        "torque", &SimpleTank::torque)("maxTorque", &SimpleTank::maxTorque)(
        "brakeTorque", &SimpleTank::brakeTorque)("maxBrakeTorque", &SimpleTank::maxBrakeTorque)(
        "tankSpeed", &SimpleTank::tankSpeed)("maxSpeed", &SimpleTank::maxSpeed)(
        "leftWheelColliders", &SimpleTank::leftWheelColliders)(
        "rightWheelColliders", &SimpleTank::rightWheelColliders)("visualLeftWheels",
                                                                 &SimpleTank::visualLeftWheels)(
        "visualRightWheels", &SimpleTank::visualRightWheels)("leftTrack", &SimpleTank::leftTrack)(
        "rightTrack", &SimpleTank::rightTrack)("leftOffsetX", &SimpleTank::leftOffsetX)(
        "rightOffsetX", &SimpleTank::rightOffsetX)("rigid", &SimpleTank::rigid)(
        "simpleTankController", &SimpleTank::simpleTankController)("leftRpm", &SimpleTank::leftRpm)(
        "rightRpm", &SimpleTank::rightRpm);
}

void SimpleTank::Start() {
    rigid = GetComponent<engine::Rigidbody>();
    simpleTankController = GetComponent<SimpleTankController>();
    if (rigid) {
        // A low centre of mass keeps the tank on its wheels; the inertia stays as it was.
        const glm::vec3 inertia = rigid->inertiaTensor();
        // The shift is relative to the current centre, so repeating it would lower the centre
        // again.
        rigid->SetCenterOfMass(rigid->centerOfMass() - glm::vec3(0.0f, 1.5f, 0.0f));
        rigid->SetInertiaTensor(inertia);
    }
    if (isTrackRotate) {
        leftTrack = TrackRenderer(transform(), "Scroll_Track_L");
        rightTrack = TrackRenderer(transform(), "Scroll_Track_R");
    }
}

void SimpleTank::Update() {
    Move();
    Turn();
    Animate();
}

void SimpleTank::Move() {
    const float throttle = simpleTankController ? simpleTankController->vertical : 0.0f;
    const glm::vec3 velocity = rigid ? rigid->velocity() : glm::vec3(0.0f);
    // The squared length spares a root, so maxSpeed is a squared limit too: 200 means about 14.1
    // units per second.
    tankSpeed = glm::dot(velocity, velocity);
    // The torque falls linearly with the squared speed and turns over above the limit.
    torque = maxSpeed != 0.0f ? maxTorque * (maxSpeed - tankSpeed) / maxSpeed * throttle : 0.0f;
    if (rigid && tankSpeed > maxSpeed) {
        // Keeps the direction and replaces only the magnitude. The torque above was computed from
        // the speed before this cut.
        rigid->SetVelocity(engine::math::SafeNormalize(velocity) * kOverspeedSpeed);
    }
    for (const auto* side : {&leftWheelColliders, &rightWheelColliders}) {
        for (const auto& wheel : *side) {
            if (wheel) {
                wheel->SetMotorTorque(torque);
                wheel->SetBrakeTorque(brakeTorque);
            }
        }
    }
    // Decided now, handed to the wheels next frame.
    brakeTorque = torque != 0.0f ? 0.0f : maxBrakeTorque;
}

void SimpleTank::Turn() {
    const float steer =
        turnSpeed * (simpleTankController ? simpleTankController->horizontal : 0.0f);
    // Only the first entry of each list steers, so the order of the wheel lists matters. Half
    // steering input at the default turnSpeed gives 20 degrees.
    if (!leftWheelColliders.empty() && leftWheelColliders.front()) {
        leftWheelColliders.front()->SetSteerAngle(steer);
    }
    if (!rightWheelColliders.empty() && rightWheelColliders.front()) {
        rightWheelColliders.front()->SetSteerAngle(steer);
    }
}

void SimpleTank::Animate() {
    const float step = time().fixedDeltaTime();
    leftRpm = SumRpm(leftWheelColliders);
    rightRpm = SumRpm(rightWheelColliders);
    // Every visible wheel of a side turns by that side's sum, and the two sides use opposite signs
    // about their local Y axis.
    for (const auto& wheel : visualLeftWheels) {
        if (wheel) {
            wheel->transform().Rotate({0.0f, -(leftRpm * step), 0.0f});
        }
    }
    for (const auto& wheel : visualRightWheels) {
        if (wheel) {
            wheel->transform().Rotate({0.0f, rightRpm * step, 0.0f});
        }
    }
    ScrollTrack(leftTrack.get(), leftRpm, step, leftOffsetX);
    ScrollTrack(rightTrack.get(), rightRpm, step, rightOffsetX);
}
