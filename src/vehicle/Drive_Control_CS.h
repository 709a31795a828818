#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace engine {
class Rigidbody;
}

namespace Halvard::Gearwork {

/// The drive controller on a vehicle-physics tank's main body. It turns the player's drive
/// input into per-side demands for the left and right track, ramps per-side speed rates in
/// acceleration mode, brakes the inner side for a turn, and holds the tank still with a
/// parking brake when there is no input. It applies no force: the drive wheels read its
/// per-side values every physics step.
///
/// Signs: the right side drives forward with a positive input rate, the left side with a
/// negative one (the left wheels are mirrored); straight ahead is L = -v, R = +v.
class Drive_Control_CS : public engine::Component {
  public:
    /// Torque each drive wheel applies about its axle.
    float Torque = 2000.0f;
    /// Top speed in distance units per second; raised by the engine upgrade.
    float maxSpeed = 8.0f;
    /// Seconds for a speed rate to rise from 0 to 1; lowered by the engine upgrade.
    float accelerationTime = 4.0f;
    /// Seconds for a speed rate to fall from 1 to 0.
    float decelerationTime = 0.1f;
    /// Angular drag on the inner side's wheels per unit of steering while moving.
    float Turn_Brake_Drag = 150.0f;
    /// Upper bound of a drive wheel's angular speed cap, radians per second.
    float MaxAngVelocity_Limit = 45.0f;
    /// Input rate of each side when turning on the spot.
    float Pivot_Turn_Rate = 0.3f;
    /// True: the speed rates ramp (acceleration mode); false: the wheels use the input rates.
    bool Acceleration_Flag = false;
    /// Template data; nothing reads them.
    float Lost_Brake_Rate = 0.5f;
    float Lost_Speed_Rate = 0.5f;
    /// Speed and angular speed below which the parking brake may engage.
    float ParkingBrake_Velocity = 0.5f;
    /// Seconds of standing still with no input before the parking brake engages.
    float ParkingBrake_Lag = 0.5f;
    /// The parking brake is engaged.
    bool Parking_Brake = false;
    /// Per-side demand (sign convention above).
    float L_Input_Rate = 0.0f;
    float R_Input_Rate = 0.0f;
    /// Angular drag demanded for each side's wheels.
    float L_Brake_Drag = 0.0f;
    float R_Brake_Drag = 0.0f;
    /// Per-side speed rate in [0, 1] (acceleration mode).
    float L_Speed_Rate = 0.0f;
    float R_Speed_Rate = 0.0f;
    /// The side currently runs forward.
    bool Is_Forward_L = false;
    bool Is_Forward_R = false;
    /// There was no drive input this frame.
    bool Stop_Flag = true;
    /// Copied from the tank's Tank_ID_Control_CS.
    bool isPlayer = false;
    /// This frame's drive input: throttle and steering.
    float vertical = 0.0f;
    float horizontal = 0.0f;
    /// 1 / accelerationTime and 1 / decelerationTime (acceleration mode).
    float acceleRate = 0.0f;
    float deceleRate = 0.0f;
    /// Per-side, per-direction ramped rates, each in [0, 1].
    float rightForwardRate = 0.0f;
    float rightBackwardRate = 0.0f;
    float leftForwardRate = 0.0f;
    float leftBackwardRate = 0.0f;
    /// Seconds counted toward engaging the parking brake.
    float lagCount = 0.0f;
    /// The rigid body on this object.
    engine::Ref<engine::Rigidbody> bodyRigidbody;

    static void DeclareFields(engine::FieldList<Drive_Control_CS>& f);

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

  private:
    void ReadInput();
    void SetDemands();
    void UpdateSpeedRates();
    void Stabilize();
    void ParkingBrake();
    void ReleaseParkingBrake();
    float Approach(float current, float input) const;
};

}  // namespace Halvard::Gearwork
