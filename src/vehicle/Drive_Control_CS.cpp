/*
 * Turns drive input into demands for the left and right wheels and holds a standing tank in place.
 * Each frame Update reads the input and sets the demands for a player's tank, then, in
 * acceleration mode, ramps four rates, one for each side and direction. The drive wheels pick up
 * the results from the public fields. FixedUpdate runs the parking brake on the physics step and
 * learns from Stop_Flag whether there is input. Without isPlayer the input and demand fields are
 * not written here, but demands found in them are ramped in the same way.
 */
#include "vehicle/Drive_Control_CS.h"

#include "core/Constants.h"
#include "core/PassID.h"
#include "input/MobileInput.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/World.h"
#include "vehicle/Game_Controller_CS.h"
#include "vehicle/Tank_ID_Control_CS.h"

#include <algorithm>
#include <cmath>

namespace Halvard::Gearwork {

namespace {

// Each engine upgrade level adds this much top speed and takes this much from the
// acceleration time, which never drops below the floor.
constexpr float kSpeedPerLevel = 0.6f;
constexpr float kAccelerationTimePerLevel = 0.5f;
constexpr float kAccelerationTimeFloor = 2.0f;

}  // namespace

void Drive_Control_CS::DeclareFields(engine::FieldList<Drive_Control_CS>& f) {
    f("Torque", &Drive_Control_CS::Torque)("maxSpeed", &Drive_Control_CS::maxSpeed)(
        "accelerationTime", &Drive_Control_CS::accelerationTime)(
        "decelerationTime", &Drive_Control_CS::decelerationTime)(
        "Turn_Brake_Drag", &Drive_Control_CS::Turn_Brake_Drag)(
        "MaxAngVelocity_Limit", &Drive_Control_CS::MaxAngVelocity_Limit)(
        "Pivot_Turn_Rate", &Drive_Control_CS::Pivot_Turn_Rate)(
        "Acceleration_Flag", &Drive_Control_CS::Acceleration_Flag)(
        "Lost_Brake_Rate", &Drive_Control_CS::Lost_Brake_Rate)("Lost_Speed_Rate",
                                                               &Drive_Control_CS::Lost_Speed_Rate)(
        "ParkingBrake_Velocity", &Drive_Control_CS::ParkingBrake_Velocity)(
        "ParkingBrake_Lag", &Drive_Control_CS::ParkingBrake_Lag)(
        "Parking_Brake", &Drive_Control_CS::Parking_Brake)("L_Input_Rate",
                                                           &Drive_Control_CS::L_Input_Rate)(
        "R_Input_Rate", &Drive_Control_CS::R_Input_Rate)("L_Brake_Drag",
                                                         &Drive_Control_CS::L_Brake_Drag)(
        "R_Brake_Drag", &Drive_Control_CS::R_Brake_Drag)("L_Speed_Rate",
                                                         &Drive_Control_CS::L_Speed_Rate)(
        "R_Speed_Rate", &Drive_Control_CS::R_Speed_Rate)("Is_Forward_L",
                                                         &Drive_Control_CS::Is_Forward_L)(
        "Is_Forward_R", &Drive_Control_CS::Is_Forward_R)("Stop_Flag", &Drive_Control_CS::Stop_Flag)(
        "isPlayer", &Drive_Control_CS::isPlayer)("vertical", &Drive_Control_CS::vertical)(
        "horizontal", &Drive_Control_CS::horizontal)("acceleRate", &Drive_Control_CS::acceleRate)(
        "deceleRate", &Drive_Control_CS::deceleRate)("rightForwardRate",
                                                     &Drive_Control_CS::rightForwardRate)(
        "rightBackwardRate", &Drive_Control_CS::rightBackwardRate)(
        "leftForwardRate", &Drive_Control_CS::leftForwardRate)("leftBackwardRate",
                                                               &Drive_Control_CS::leftBackwardRate)(
        "lagCount", &Drive_Control_CS::lagCount)("bodyRigidbody", &Drive_Control_CS::bodyRigidbody);
}

void Drive_Control_CS::Awake() {
    bodyRigidbody = GetComponent<engine::Rigidbody>();
}

void Drive_Control_CS::Start() {
    if (const auto* top = transform().root().gameObject().GetComponent<Tank_ID_Control_CS>()) {
        isPlayer = top->isPlayer;
    }
    if (isPlayer) {
        const int tankId = PassID::instance != nullptr ? PassID::instance->selectTankId : 0;
        const int level = prefs().GetInt(Constants::PerTank(Constants::SpeedLevel, tankId), 0);
        // Level 3 turns the default top speed of 8 into 9.8 and the default 4 seconds into 2.5;
        // from level 4 on the time stays at 2.
        maxSpeed += static_cast<float>(level) * kSpeedPerLevel;
        accelerationTime =
            std::max(kAccelerationTimeFloor,
                     accelerationTime - static_cast<float>(level) * kAccelerationTimePerLevel);
    }
    if (Acceleration_Flag) {
        // Must follow the upgrade above, which changes accelerationTime. This runs once, so
        // turning the flag on later leaves both rates at their field values, and with the default
        // 0 no ramp would move. The default times give 0.25 and 10 per second.
        acceleRate = 1.0f / accelerationTime;
        deceleRate = 1.0f / decelerationTime;
    }
}

void Drive_Control_CS::Update() {
    if (isPlayer) {
        ReadInput();
        SetDemands();
    }
    if (Acceleration_Flag) {
        // Stabilize comes second because it compares the rates just published here. What it evens
        // out is published on the next frame.
        UpdateSpeedRates();
        Stabilize();
    }
}

void Drive_Control_CS::ReadInput() {
    const Game_Controller_CS* controller = Game_Controller_CS::instance;
    const engine::Input* input = world().GetSystem<engine::Input>();
    // A pad in use drives through the hub, as the touch controls do.
    const bool padDrives = input != nullptr && input->padConnected() &&
                           input->lastDevice() == engine::InputDevice::Pad;
    if ((controller != nullptr && controller->isMobileInput) || padDrives) {
        // The hub replaces the keyboard completely in this branch. Without a hub the input becomes
        // 0, so the last frame's values do not keep the tank driving.
        MobileInput* hub = MobileInput::instance;
        vertical = hub != nullptr ? hub->GetVertical() : 0.0f;
        horizontal = hub != nullptr ? hub->GetHorizontal() : 0.0f;
        return;
    }
    if (input == nullptr || !input->anyKey()) {
        vertical = 0.0f;
        horizontal = 0.0f;
        return;
    }
    // Reversing runs at half demand.
    vertical = input->GetKey(engine::Key::W) ? 1.0f : input->GetKey(engine::Key::S) ? -0.5f : 0.0f;
    // A wins when A and D are both held, as W wins over S; opposite keys do not cancel out.
    horizontal = input->GetKey(engine::Key::A)   ? -1.0f
                 : input->GetKey(engine::Key::D) ? 1.0f
                                                 : 0.0f;
}

void Drive_Control_CS::SetDemands() {
    if (vertical == 0.0f && horizontal == 0.0f) {
        // Standing: the brake drags keep their last values.
        Stop_Flag = true;
        L_Input_Rate = 0.0f;
        R_Input_Rate = 0.0f;
        return;
    }
    // The next physics step sees this and releases the parking brake.
    Stop_Flag = false;
    if (vertical != 0.0f) {
        // Steering does not lower either demand; while moving, the turn comes from the drag alone.
        // Full throttle with full left steering gives L = -1, R = 1, a left drag of 150 by default
        // and a right drag of 0.
        L_Input_Rate = -vertical;
        R_Input_Rate = vertical;
        // The inner side is braked in proportion to the steering.
        L_Brake_Drag = horizontal < 0.0f ? -horizontal * Turn_Brake_Drag : 0.0f;
        R_Brake_Drag = horizontal > 0.0f ? horizontal * Turn_Brake_Drag : 0.0f;
    } else {
        // On the spot: both sides turn the same way, so the tank turns about its middle.
        L_Input_Rate = -horizontal * Pivot_Turn_Rate;
        // Steering fully right gives -0.3 on both sides by default, which is forward on the left
        // and backward on the right.
        R_Input_Rate = -horizontal * Pivot_Turn_Rate;
        // Standing keeps the old drags, so without this reset an earlier turn would still brake
        // one side of the pivot.
        L_Brake_Drag = 0.0f;
        R_Brake_Drag = 0.0f;
    }
}

// Moves a rate toward the size of the input by at most one frame's step, without overshooting. The
// sign is dropped because the direction lies in which of the four rates is passed in. The clamp
// also makes a falling rate land on exactly 0, which UpdateSpeedRates tests for before it changes
// direction. With the default times and a frame of 0.02 seconds, a rate rises by 0.005 and falls
// by 0.2.
float Drive_Control_CS::Approach(float current, float input) const {
    const float target = std::fabs(input);
    const float dt = time().deltaTime();
    if (current < target) {
        return std::min(target, current + acceleRate * dt);
    }
    if (current > target) {
        return std::max(target, current - deceleRate * dt);
    }
    return current;
}

// Each side has a forward and a backward rate, and one may grow only once the other is exactly 0.
// Since publishing comes first, the wheels see each change a frame late. Going from full forward
// to reverse at 0.02 seconds a frame takes about five frames of run-down by default, then the
// backward rate climbs toward 0.5.
void Drive_Control_CS::UpdateSpeedRates() {
    // Publish last frame's state.
    L_Speed_Rate = Is_Forward_L ? leftForwardRate : leftBackwardRate;
    R_Speed_Rate = Is_Forward_R ? rightForwardRate : rightBackwardRate;

    // A side asked to reverse first runs its old direction down to 0 at the deceleration
    // rate, and only then ramps the new direction up.
    const float l = L_Input_Rate;  // forward when negative
    if (l < 0.0f) {
        if (leftBackwardRate != 0.0f) {
            leftBackwardRate = Approach(leftBackwardRate, 0.0f);
            // The flag names the old direction until its rate has run out, because publishing
            // picks the rate by this flag. Switching at once would publish the other rate, still
            // 0, and skip the run-down.
            Is_Forward_L = false;
        } else {
            leftForwardRate = Approach(leftForwardRate, l);
            Is_Forward_L = true;
        }
    } else if (l > 0.0f) {
        if (leftForwardRate != 0.0f) {
            leftForwardRate = Approach(leftForwardRate, 0.0f);
            Is_Forward_L = true;
        } else {
            leftBackwardRate = Approach(leftBackwardRate, l);
            Is_Forward_L = false;
        }
    } else {
        // With no demand the flag stays as it was, so the published rate follows the falling one
        // down to 0.
        if (leftBackwardRate != 0.0f) {
            leftBackwardRate = Approach(leftBackwardRate, 0.0f);
        }
        if (leftForwardRate != 0.0f) {
            leftForwardRate = Approach(leftForwardRate, 0.0f);
        }
    }

    const float r = R_Input_Rate;  // forward when positive
    if (r > 0.0f) {
        if (rightBackwardRate != 0.0f) {
            rightBackwardRate = Approach(rightBackwardRate, 0.0f);
            Is_Forward_R = false;
        } else {
            rightForwardRate = Approach(rightForwardRate, r);
            Is_Forward_R = true;
        }
    } else if (r < 0.0f) {
        if (rightForwardRate != 0.0f) {
            rightForwardRate = Approach(rightForwardRate, 0.0f);
            Is_Forward_R = true;
        } else {
            // The demand is negative here, but Approach takes its size, so the stored rate stays
            // between 0 and 1.
            rightBackwardRate = Approach(rightBackwardRate, r);
            Is_Forward_R = false;
        }
    } else {
        if (rightBackwardRate != 0.0f) {
            rightBackwardRate = Approach(rightBackwardRate, 0.0f);
        }
        if (rightForwardRate != 0.0f) {
            rightForwardRate = Approach(rightForwardRate, 0.0f);
        }
    }
}

// Driving gives demands of -v and +v, which sum to 0, even while steering. A full pivot at the
// default rate sums to 0.6 in size and is left alone, so its sides can keep running in opposite
// directions.
void Drive_Control_CS::Stabilize() {
    // Mirror-equal demands (straight, standing, or a gentle pivot) with unequal sides: even
    // the sides out so the tank runs straight after a turn.
    if (std::fabs(L_Input_Rate + R_Input_Rate) < 0.1f && L_Speed_Rate != R_Speed_Rate) {
        // Forward and backward are averaged separately: forward rates of 0.8 and 0.4 both become
        // 0.6.
        const float forward = (rightForwardRate + leftForwardRate) / 2.0f;
        const float backward = (rightBackwardRate + leftBackwardRate) / 2.0f;
        rightForwardRate = leftForwardRate = forward;
        rightBackwardRate = leftBackwardRate = backward;
    }
}

void Drive_Control_CS::FixedUpdate() {
    ParkingBrake();
}

// Works as a latch. Input or a missing body releases it, enough quiet time engages it, and once
// engaged it holds until there is input or either speed reaches the limit.
void Drive_Control_CS::ParkingBrake() {
    if (!Stop_Flag || !bodyRigidbody) {
        ReleaseParkingBrake();
        return;
    }
    const float v = glm::length(bodyRigidbody->velocity());
    const float w = glm::length(bodyRigidbody->angularVelocity());
    const float b = ParkingBrake_Velocity;
    if (Parking_Brake) {
        // The engaged brake leaves some axes free, so the body can still move fast enough to end
        // up here.
        if (!(w < b && v < b)) {
            ReleaseParkingBrake();
        }
        return;
    }
    if (v < b && w < b) {
        // Brief motion pauses the count; it does not reset it.
        lagCount += time().fixedDeltaTime();
        // The count has to exceed the lag: 0.5 seconds at a physics step of 0.02 takes about 26
        // quiet steps, not necessarily in a row.
        if (lagCount > ParkingBrake_Lag) {
            Parking_Brake = true;
            // Sliding over the ground and turning about the vertical are frozen; the body can
            // still rise, sink, pitch and roll.
            bodyRigidbody->SetConstraints(engine::RigidbodyConstraints::FreezePositionX |
                                          engine::RigidbodyConstraints::FreezePositionZ |
                                          engine::RigidbodyConstraints::FreezeRotationY);
        }
    }
}

void Drive_Control_CS::ReleaseParkingBrake() {
    Parking_Brake = false;
    // This runs on every physics step while driving, so the constraints are written only when some
    // are set. All of them are cleared, including any that other code put on the body.
    if (bodyRigidbody && bodyRigidbody->constraints() != engine::RigidbodyConstraints::None) {
        bodyRigidbody->SetConstraints(engine::RigidbodyConstraints::None);
    }
    // Every release makes the next stop wait the full lag again.
    lagCount = 0.0f;
}

}  // namespace Halvard::Gearwork
