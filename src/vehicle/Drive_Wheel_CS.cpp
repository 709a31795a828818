/*
 * Applies the drive controller's values for one side to a single wheel's rigid body on each
 * physics step. Awake settles the side and the brake factor, Start finds the controller and works
 * out the top spin once, and FixedUpdate does nothing while controller or body is missing. The
 * demand governs speed through the spin cap, while the torque keeps its full size and changes only
 * in sign. When a track or the main body breaks, the wheel is locked and this component is then
 * destroyed or disabled.
 */
#include "vehicle/Drive_Wheel_CS.h"

#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"
#include "vehicle/Drive_Control_CS.h"
#include "vehicle/TankProp.h"
#include "vehicle/Tank_ID_Control_CS.h"

#include <algorithm>
#include <cmath>

namespace Halvard::Gearwork {

void Drive_Wheel_CS::DeclareFields(engine::FieldList<Drive_Wheel_CS>& f) {
    f("Drive_Flag", &Drive_Wheel_CS::Drive_Flag)("Radius", &Drive_Wheel_CS::Radius)(
        "Use_BrakeTurn", &Drive_Wheel_CS::Use_BrakeTurn)(
        "thisRigidbody", &Drive_Wheel_CS::thisRigidbody)("isLeft", &Drive_Wheel_CS::isLeft)(
        "maxAngVelocity", &Drive_Wheel_CS::maxAngVelocity)(
        "brakeMultiplier", &Drive_Wheel_CS::brakeMultiplier)("isFixed", &Drive_Wheel_CS::isFixed)(
        "driveControlScript", &Drive_Wheel_CS::driveControlScript);
    f.Op("TrackBroken_Linkage", &Drive_Wheel_CS::TrackBroken_Linkage)
        .Op("MainBodyBroken_Linkage", &Drive_Wheel_CS::MainBodyBroken_Linkage);
}

void Drive_Wheel_CS::Awake() {
    thisRigidbody = GetComponent<engine::Rigidbody>();
    isLeft = transform().localEulerAngles().z == 0.0f;
    brakeMultiplier = Use_BrakeTurn ? 1.0f : 0.0f;
}

void Drive_Wheel_CS::Start() {
    const auto* top = transform().root().gameObject().GetComponent<Tank_ID_Control_CS>();
    if (top != nullptr && top->Stored_TankProp) {
        // Looked up only here, so Game_Controller_CS::StoreComponents has to fill Stored_TankProp
        // before this runs. Otherwise the wheel keeps whatever controller its field already holds.
        driveControlScript = top->Stored_TankProp->driveControlScript;
    }
    if (!driveControlScript) {
        return;
    }
    // Revolutions per second at top speed, in degrees and then radians per second: the top
    // speed over the radius.
    const float rate =
        driveControlScript->maxSpeed / (Radius * 2.0f * 3.1415927f) * 360.0f * 0.017453292f;
    // The default speed of 8 and radius of 0.3 give 26.7 radians per second; a radius of 0.15
    // would give 53.3 and be held to 45.
    maxAngVelocity = std::clamp(rate, 0.0f, driveControlScript->MaxAngVelocity_Limit);
}

void Drive_Wheel_CS::FixedUpdate() {
    const Drive_Control_CS* drive = driveControlScript.get();
    engine::Rigidbody* body = thisRigidbody.get();
    if (drive == nullptr || body == nullptr) {
        return;
    }
    const float drag = brakeMultiplier * (isLeft ? drive->L_Brake_Drag : drive->R_Brake_Drag);
    float torque = 0.0f;
    if (drive->Acceleration_Flag) {
        body->SetMaxAngularVelocity(maxAngVelocity *
                                    (isLeft ? drive->L_Speed_Rate : drive->R_Speed_Rate));
        // The left wheels are mirrored: forward is the negative turn about their axle.
        if (isLeft) {
            torque = drive->Is_Forward_L ? -drive->Torque : drive->Torque;
        } else {
            torque = drive->Is_Forward_R ? drive->Torque : -drive->Torque;
        }
    } else {
        const float rate = isLeft ? drive->L_Input_Rate : drive->R_Input_Rate;
        // The rate's sign is the direction and the cap is a size, hence the absolute value.
        body->SetMaxAngularVelocity(std::fabs(maxAngVelocity * rate));
        // Full torque always; a side with rate 0 is held still by its cap of 0.
        torque = drive->Torque * (rate < 0.0f ? -1.0f : 1.0f);
    }
    body->SetAngularDrag(drag);
    if (Drive_Flag) {
        body->AddRelativeTorque({0.0f, torque, 0.0f});
    }
}

// FixedUpdate writes the drag anew on each step and would undo this lock, so both callers also
// take the component out of action.
void Drive_Wheel_CS::LockWheel() {
    if (thisRigidbody) {
        thisRigidbody->SetAngularDrag(engine::kInfinity);
    }
}

void Drive_Wheel_CS::TrackBroken_Linkage(int direction) {
    if (!((isLeft && direction == 0) || (!isLeft && direction == 1))) {
        return;
    }
    LockWheel();
    // The wheel now rolls on its rim, no longer inside a track.
    const auto* renderer = GetComponent<engine::MeshRenderer>();
    auto* sphere = GetComponent<engine::SphereCollider>();
    // Without a mesh or a sphere the collider keeps its radius, but the wheel is locked all the
    // same.
    if (renderer != nullptr && renderer->mesh && sphere != nullptr) {
        sphere->SetRadius(renderer->mesh->bounds().extents.x);
    }
    // Only this component is passed, not its object, so the wheel and its locked body remain.
    world().Destroy(*this);
}

void Drive_Wheel_CS::MainBodyBroken_Linkage() {
    LockWheel();
    SetEnabled(false);
}

}  // namespace Halvard::Gearwork
