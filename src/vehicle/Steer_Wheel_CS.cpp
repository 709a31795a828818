/*
 * Moves a steering angle toward Max_Angle times the input at a limited speed and writes it to the
 * hinge spring as its target. There are two ways in: Update copies the drive controller's input on
 * the player's tank, while the operations named for input modes read the input system themselves.
 * Both store their value in horizontal and end in Steer, which needs the controller linked by
 * Start. Awake copies the joint's spring first, because Steer changes one value in that copy and
 * hands the whole back.
 */
#include "vehicle/Steer_Wheel_CS.h"

#include "platform/core/MathUtil.h"
#include "platform/input/Input.h"
#include "platform/physics/HingeJoint.h"
#include "platform/scene/World.h"
#include "vehicle/Drive_Control_CS.h"
#include "vehicle/TankProp.h"
#include "vehicle/Tank_ID_Control_CS.h"

#include <algorithm>

namespace Halvard::Gearwork {

void Steer_Wheel_CS::DeclareFields(engine::FieldList<Steer_Wheel_CS>& f) {
    f("Reverse", &Steer_Wheel_CS::Reverse)("Max_Angle", &Steer_Wheel_CS::Max_Angle)(
        "Rotation_Speed", &Steer_Wheel_CS::Rotation_Speed)(
        "horizontal", &Steer_Wheel_CS::horizontal)("currentAng", &Steer_Wheel_CS::currentAng)(
        "thisHingeJoint", &Steer_Wheel_CS::thisHingeJoint)(
        "jointSpring", &Steer_Wheel_CS::jointSpring)("isCurrent", &Steer_Wheel_CS::isCurrent)(
        "myID", &Steer_Wheel_CS::myID)("inputType", &Steer_Wheel_CS::inputType)(
        "driveControlScript", &Steer_Wheel_CS::driveControlScript);
    f.Op("KeyBoard_Input", &Steer_Wheel_CS::KeyBoard_Input)
        .Op("Basic_Input", &Steer_Wheel_CS::Basic_Input)
        .Op("Stick_Input", &Steer_Wheel_CS::Stick_Input)
        .Op("Trigger_Input", &Steer_Wheel_CS::Trigger_Input)
        .Op("Stick_Trigger_Input", &Steer_Wheel_CS::Stick_Trigger_Input)
        .Op("Mouse_Input", &Steer_Wheel_CS::Mouse_Input)
        .Op("MainBodyBroken_Linkage", &Steer_Wheel_CS::MainBodyBroken_Linkage)
        .Op("Pause", &Steer_Wheel_CS::Pause);
}

void Steer_Wheel_CS::Awake() {
    thisHingeJoint = GetComponent<engine::HingeJoint>();
    if (thisHingeJoint) {
        // Taking the joint's own settings here keeps them intact when Steer later replaces the
        // spring.
        jointSpring = thisHingeJoint->spring();
    }
}

void Steer_Wheel_CS::Start() {
    // Linked to the tank's drive controller; on the player's tank it steers with its input.
    const auto* top = transform().root().gameObject().GetComponent<Tank_ID_Control_CS>();
    if (top != nullptr && top->Stored_TankProp) {
        driveControlScript = top->Stored_TankProp->driveControlScript;
        // Stays false without a drive controller, even on the player's tank.
        isCurrent = top->isPlayer && driveControlScript;
    }
}

void Steer_Wheel_CS::Update() {
    if (!isCurrent || !driveControlScript) {
        return;
    }
    horizontal = driveControlScript->horizontal;
    Steer();
}

void Steer_Wheel_CS::Steer() {
    // Returning before currentAng changes is what holds the wheel at its present angle while the
    // stop flag is set.
    if (!driveControlScript || driveControlScript->Stop_Flag) {
        return;
    }
    // With the default 35 degrees and 45 degrees per second, full input and a frame of 0.02 s move
    // the angle by at most 0.9 degrees, so full lock takes about 0.78 s. An input of 0 leads back
    // to the centre at the same speed.
    currentAng = engine::math::MoveTowardsAngle(currentAng, Max_Angle * horizontal,
                                                Rotation_Speed * time().deltaTime());
    // The sign is applied on output alone; currentAng itself stays unreversed, so the next step
    // starts from the right value.
    jointSpring.targetPosition = currentAng * Reverse;
    if (thisHingeJoint) {
        thisHingeJoint->SetSpring(jointSpring);
    }
}

void Steer_Wheel_CS::KeyBoard_Input() {
    const engine::Input* input = world().GetSystem<engine::Input>();
    if (input == nullptr) {
        return;
    }
    // Z wins when both keys are held.
    if (input->GetKey(engine::Key::Z)) {
        horizontal = -1.0f;
    } else if (input->GetKey(engine::Key::C)) {
        horizontal = 1.0f;
    } else {
        // Basic_Input calls Steer itself when needed; going on to the call below would move the
        // angle twice in one call.
        Basic_Input();
        return;
    }
    Steer();
}

void Steer_Wheel_CS::Basic_Input() {
    const engine::Input* input = world().GetSystem<engine::Input>();
    if (input == nullptr) {
        return;
    }
    horizontal = input->GetAxis("Horizontal");
    // At 0 there is no step, so this method does not bring the wheel back to the centre.
    if (horizontal != 0.0f) {
        Steer();
    }
}

void Steer_Wheel_CS::Stick_Input() {
    const engine::Input* input = world().GetSystem<engine::Input>();
    if (input == nullptr) {
        return;
    }
    // While "Jump" is held, horizontal keeps its last value.
    if (!input->GetButton("Jump")) {
        Basic_Input();
    }
}

void Steer_Wheel_CS::Trigger_Input() {
    const engine::Input* input = world().GetSystem<engine::Input>();
    if (input == nullptr) {
        return;
    }
    // Trigger and button of one side merge into one signed number: the trigger counts up, the
    // button down.
    const float l = input->GetAxis("L_Trigger") - input->GetAxis("L_Button");
    const float r = input->GetAxis("R_Trigger") - input->GetAxis("R_Button");
    // A positive side takes precedence. Triggers at 0.8 left and 0.3 right give 0.5; the left
    // button alone gives l = -1 and, in the next branch, r - l = 1.
    if (l > 0.0f || r > 0.0f) {
        horizontal = l - r;
    } else if (l < 0.0f || r < 0.0f) {
        horizontal = r - l;
    } else {
        return;
    }
    // The difference can leave the range: l = 1 with r = -1 gives 2, cut to 1.
    horizontal = std::clamp(horizontal, -1.0f, 1.0f);
    Steer();
}

void Steer_Wheel_CS::Stick_Trigger_Input() {
    const engine::Input* input = world().GetSystem<engine::Input>();
    if (input == nullptr || input->GetButton("Jump")) {
        return;
    }
    horizontal = input->GetAxis("Horizontal");
    // A held trigger lets an axis of 0 through, so the wheel can return to the centre; without one
    // it keeps its angle.
    if (input->GetAxis("R_Trigger") != 0.0f || input->GetAxis("L_Trigger") != 0.0f ||
        horizontal != 0.0f) {
        Steer();
    }
}

void Steer_Wheel_CS::Mouse_Input() {
    const engine::Input* input = world().GetSystem<engine::Input>();
    if (input == nullptr) {
        return;
    }
    // D wins over A. With neither held the input is 0 and Steer still runs, which centres the
    // wheel.
    horizontal = input->GetKey(engine::Key::D)   ? 1.0f
                 : input->GetKey(engine::Key::A) ? -1.0f
                                                 : 0.0f;
    Steer();
}

void Steer_Wheel_CS::MainBodyBroken_Linkage() {
    // Removes the component, not the knuckle; nothing here resets the last spring target.
    world().Destroy(*this);
}

void Steer_Wheel_CS::Pause(bool isPaused) {
    // currentAng is kept, so steering resumes from the angle where it paused.
    SetEnabled(!isPaused);
}

}  // namespace Halvard::Gearwork
