#include "combat/SimpleTank.h"

#include "combat/SimpleTankController.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/MeshRenderer.h"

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

void SimpleTank::Start() {}
void SimpleTank::Update() {}
void SimpleTank::Move() {}
void SimpleTank::Turn() {}
void SimpleTank::Animate() {}
