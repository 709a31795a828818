/*
 * Gives the Rigidbody on the same object its mass once, when it has one.
 */
#include "vehicle/MainBody_Setting_CS.h"

#include "platform/physics/Rigidbody.h"

namespace Halvard::Gearwork {

void MainBody_Setting_CS::Awake() {
    if (auto* body = GetComponent<engine::Rigidbody>()) {
        body->SetMass(tankMass);
    }
}

}  // namespace Halvard::Gearwork
