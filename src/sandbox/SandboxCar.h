#pragma once

#include "platform/physics/WheelCollider.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <array>

namespace engine {
class AudioSource;
class Input;
class Rigidbody;
}  // namespace engine

namespace sandbox {

/// The sandbox's test vehicle: a box body on four suspension wheels, driven by the
/// "Vertical" (throttle, reverse) and "Horizontal" (steer) axes, the keyboard or the
/// on-screen joystick, with Space as the hand brake. Builds its body and wheels at creation.
class SandboxCar : public engine::Component {
  public:
    float mass = 1500.0f;
    glm::vec3 bodySize{1.9f, 0.7f, 4.2f};
    float wheelRadius = 0.42f;
    /// Drive torque per rear wheel at full throttle, newton-metres.
    float motorTorque = 900.0f;
    float brakeTorque = 3500.0f;
    float maxSteer = 32.0f;
    /// Engine sound pitch at rest and its rise per metre per second.
    float idlePitch = 0.7f;
    float pitchPerSpeed = 0.05f;

    static void DeclareFields(engine::FieldList<SandboxCar>& f) {
        f("mass", &SandboxCar::mass)("bodySize", &SandboxCar::bodySize)(
            "wheelRadius", &SandboxCar::wheelRadius)("motorTorque", &SandboxCar::motorTorque)(
            "brakeTorque", &SandboxCar::brakeTorque)("maxSteer", &SandboxCar::maxSteer)(
            "idlePitch", &SandboxCar::idlePitch)("pitchPerSpeed", &SandboxCar::pitchPerSpeed);
    }

    /// Puts the car back where it started, at rest.
    void ResetCar();
    /// Speed over the ground in metres per second.
    float speed() const;
    /// Drive input for code and tests: throttle and steer in -1..1, brake on or off. Used
    /// instead of the input axes until cleared with ClearDrive.
    void SetDrive(float throttle, float steer, bool brake);
    void ClearDrive() { scripted_ = false; }

  protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;

  private:
    engine::Input* input_ = nullptr;
    engine::Rigidbody* body_ = nullptr;
    engine::AudioSource* engineSound_ = nullptr;
    std::array<engine::WheelCollider*, 4> wheels_{};
    std::array<engine::Transform*, 4> visuals_{};
    glm::vec3 startPosition_{0.0f};
    glm::quat startRotation_{1, 0, 0, 0};
    float throttle_ = 0.0f;
    float steer_ = 0.0f;
    bool brake_ = false;
    bool scripted_ = false;
};

}  // namespace sandbox
