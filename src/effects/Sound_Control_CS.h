#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace engine {
class AudioSource;
class Rigidbody;
}  // namespace engine

class SimpleTank;

namespace Halvard::Gearwork {

class Cannon_Vertical_CS;
class Track_Scroll_CS;
class Turret_Horizontal_CS;

/// Drives one audio source of a vehicle-physics tank. By Type: 0 the engine (pitch and
/// volume follow the rim speed of the tracks' reference wheels), 1 body impacts (a one-shot
/// when the hull's vertical speed jumps), 2 the turret motor and 3 the gun-elevation motor
/// (volume follows the turning rate). Only the engine sounds on tanks other than the
/// player's; other types leave the component idle. A tank driven on wheel colliders (an
/// enemy) has no reference wheels: its engine follows the rim speed of its colliders.
class Sound_Control_CS : public engine::Component {
  public:
    /// Sound kind: 0 engine, 1 impact, 2 turret motor, 3 gun motor.
    int Type = 0;
    /// Rim speed (units per second) at which the engine reaches full pitch and volume.
    float Max_Velocity = 7.0f;
    /// Engine pitch at idle.
    float Min_Engine_Pitch = 1.0f;
    /// Engine pitch at full rate.
    float Max_Engine_Pitch = 2.0f;
    /// Engine volume at idle.
    float Min_Engine_Volume = 0.3f;
    /// Engine volume at full rate.
    float Max_Engine_Volume = 0.6f;
    /// The left reference wheel measured for the engine sound.
    engine::Ref<engine::Rigidbody> Left_Wheel_Rigidbody;
    /// The right reference wheel.
    engine::Ref<engine::Rigidbody> Right_Wheel_Rigidbody;
    /// Sphere-collider radius of the left reference wheel.
    float leftRadius = 0.0f;
    /// Sphere-collider radius of the right reference wheel.
    float rightRadius = 0.0f;
    /// Smoothed engine rate, normally in [0, 1].
    float currentRate = 0.0f;
    /// This step's rim speed of the left reference wheel.
    float Left_Velocity = 0.0f;
    /// This step's rim speed of the right reference wheel.
    float Right_Velocity = 0.0f;
    /// Change of vertical speed in one physics step that starts an impact sound.
    float Min_Impact = 0.25f;
    /// Change of vertical speed that gives the loudest, highest impact.
    float Max_Impact = 0.5f;
    /// Pitch of the weakest impact.
    float Min_Impact_Pitch = 0.3f;
    /// Pitch of the strongest impact.
    float Max_Impact_Pitch = 1.0f;
    /// Volume of the weakest impact.
    float Min_Impact_Volume = 0.1f;
    /// Volume of the strongest impact.
    float Max_Impact_Volume = 0.5f;
    /// The hull's vertical speed in the previous physics step.
    float previousVelocity = 0.0f;
    /// An impact sound may start.
    bool isPrepared = true;
    /// The tank's main body.
    engine::Ref<engine::Rigidbody> bodyRigidbody;
    /// Length in seconds of the impact clip.
    float clipLength = 0.0f;
    /// Motor volume at full turning rate.
    float Max_Motor_Volume = 0.5f;
    /// The turret on the same object (type 2).
    engine::Ref<Turret_Horizontal_CS> turretScript;
    /// The gun elevation on the same object (type 3).
    engine::Ref<Cannon_Vertical_CS> cannonScript;
    /// The audio source on the same object.
    engine::Ref<engine::AudioSource> thisAudioSource;
    /// From the tank's Tank_ID_Control_CS.
    bool isPlayer = false;

    /// Template fields, probes and named messages.
    static void DeclareFields(engine::FieldList<Sound_Control_CS>& f);

    /// Linkage message: the turret is gone; stops the sound and removes this component.
    void TurretBroken_Linkage();
    /// Linkage message: the hull is gone; every type but the impact stops and goes.
    void MainBodyBroken_Linkage();

  protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

  private:
    bool Prepare(const Track_Scroll_CS& track);
    void Engine();
    void Impact();
    void Motor(bool moving, float rate);
    engine::Routine ImpactRoutine(float strength);
    void StopAndRemove();
    bool removed_ = false;
    // The wheel-collider drive measured when the tank has no reference wheels.
    engine::Ref<SimpleTank> wheelDrive_;
};

}  // namespace Halvard::Gearwork
