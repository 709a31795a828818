/*
 * Builds a drivable box car from simple meshes and runs it. Awake creates the body, wheels, tyre
 * visuals and engine sound, and Start notes the input system and the starting pose. Update
 * refreshes throttle_, steer_ and brake_ from the input, unless SetDrive has supplied them, and
 * FixedUpdate turns those three values into steering and torque on each physics step.
 */
#include "sandbox/SandboxCar.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/core/MathUtil.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"

#include <cmath>

namespace sandbox {

void SandboxCar::Awake() {
    body_ = gameObject().AddComponent<engine::Rigidbody>();
    body_->SetMass(mass);
    // A low centre of mass keeps the box on its wheels in corners.
    body_->SetCenterOfMass({0.0f, -0.35f, 0.0f});
    gameObject().AddComponent<engine::BoxCollider>()->SetSize(bodySize);

    engine::GameObject& shell = world().CreateObject("Shell", &transform());
    auto* shellRenderer = shell.AddComponent<engine::MeshRenderer>();
    shellRenderer->mesh = engine::MeshBuilder::Box(bodySize);
    shellRenderer->material().color = {0.75f, 0.2f, 0.15f, 1.0f};
    engine::GameObject& cabin = world().CreateObject("Cabin", &transform());
    // The cabin is 0.5 high, so raising its centre by 0.25 above the shell's top rests its floor
    // on the shell.
    cabin.transform().SetLocalPosition({0.0f, bodySize.y * 0.5f + 0.25f, -0.3f});
    auto* cabinRenderer = cabin.AddComponent<engine::MeshRenderer>();
    cabinRenderer->mesh = engine::MeshBuilder::Box({bodySize.x * 0.8f, 0.5f, bodySize.z * 0.45f});
    cabinRenderer->material().color = {0.2f, 0.25f, 0.3f, 1.0f};

    // Front wheels steer, rear wheels drive; all brake.
    const float x = bodySize.x * 0.5f - 0.05f;
    // Keeps the wheel's outer edge 0.1 inside the end of the body.
    const float z = bodySize.z * 0.5f - wheelRadius - 0.1f;
    // Front pair first, then rear: FixedUpdate steers indices 0 and 1 and drives 2 and 3, so this
    // order must hold.
    const glm::vec3 corners[4] = {{-x, -0.2f, z}, {x, -0.2f, z}, {-x, -0.2f, -z}, {x, -0.2f, -z}};
    auto tyre = engine::MeshBuilder::Cylinder(wheelRadius, 0.3f);
    for (int i = 0; i < 4; ++i) {
        engine::GameObject& wheel =
            world().CreateObject(i < 2 ? "FrontWheel" : "RearWheel", &transform());
        wheel.transform().SetLocalPosition(corners[i]);
        wheels_[i] = wheel.AddComponent<engine::WheelCollider>();
        wheels_[i]->SetRadius(wheelRadius);
        wheels_[i]->SetSuspensionDistance(0.3f);
        wheels_[i]->SetMass(25.0f);
        // Update overwrites the pose of this outer object every frame, so the fixed 90 degree tilt
        // has to sit on the child mesh to survive.
        engine::GameObject& visual = world().CreateObject("Tyre", &transform());
        engine::GameObject& mesh = world().CreateObject("Mesh", &visual.transform());
        mesh.transform().SetLocalEulerAngles({0.0f, 0.0f, 90.0f});  // cylinder axis along X
        auto* renderer = mesh.AddComponent<engine::MeshRenderer>();
        renderer->mesh = tyre;
        renderer->material().color = {0.08f, 0.08f, 0.08f, 1.0f};
        visuals_[i] = &visual.transform();
    }

    engineSound_ = gameObject().AddComponent<engine::AudioSource>();
    engineSound_->clip = engine::ClipLibrary::Global().Find("engine");
    engineSound_->loop = true;
    engineSound_->volume = 0.5f;
    engineSound_->Play();
}

void SandboxCar::Start() {
    input_ = world().GetSystem<engine::Input>();
    // ResetCar returns to this pose, so the car has to be in place before Start runs.
    startPosition_ = transform().position();
    startRotation_ = transform().rotation();
}

void SandboxCar::SetDrive(float throttle, float steer, bool brake) {
    // Stays set from here on, so Update no longer replaces these values with the player's input.
    scripted_ = true;
    throttle_ = engine::math::Clamp(throttle, -1.0f, 1.0f);
    steer_ = engine::math::Clamp(steer, -1.0f, 1.0f);
    brake_ = brake;
}

float SandboxCar::speed() const {
    return glm::length(body_->velocity());
}

void SandboxCar::ResetCar() {
    // Motion is cleared as well as the pose, or the car would carry its old speed and spin away
    // from the start.
    body_->SetVelocity(glm::vec3(0.0f));
    body_->SetAngularVelocity(glm::vec3(0.0f));
    transform().SetPositionAndRotation(startPosition_, startRotation_);
}

void SandboxCar::Update() {
    if (!scripted_ && input_ != nullptr) {
        throttle_ = input_->GetAxis("Vertical");
        steer_ = input_->GetAxis("Horizontal");
        brake_ = input_->GetKey(engine::Key::Space);
    }
    for (int i = 0; i < 4; ++i) {
        glm::vec3 position;
        glm::quat rotation;
        wheels_[i]->GetWorldPose(position, rotation);
        visuals_[i]->SetPositionAndRotation(position, rotation);
    }
    if (engineSound_ != nullptr) {
        // The absolute value makes the engine rise in pitch under reverse throttle too.
        engineSound_->pitch = idlePitch + pitchPerSpeed * speed() + 0.15f * std::fabs(throttle_);
    }
}

void SandboxCar::FixedUpdate() {
    // Throttle against the direction of travel brakes before it reverses.
    const float forwardSpeed = glm::dot(body_->velocity(), transform().forward());
    // Full reverse at 3 forward gives -3 and brakes; once the speed falls to 0.4 the product is
    // -0.4 and the motor takes over in reverse. The margin keeps tiny speeds near standstill from
    // holding the brakes on.
    const bool braking = brake_ || (throttle_ * forwardSpeed < -0.5f);
    for (int i = 0; i < 4; ++i) {
        engine::WheelCollider& wheel = *wheels_[i];
        wheel.SetSteerAngle(i < 2 ? steer_ * maxSteer : 0.0f);
        // Torques are rewritten on every step, zeros included, so the motor never pushes against
        // the brakes and neither lingers after the controls change.
        wheel.SetMotorTorque(i >= 2 && !braking ? throttle_ * motorTorque : 0.0f);
        wheel.SetBrakeTorque(braking ? brakeTorque : 0.0f);
    }
}

}  // namespace sandbox
