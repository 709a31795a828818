#include "vehicle/Turret_Finishing_CS.h"

#include "platform/core/Log.h"
#include "platform/scene/World.h"

namespace Halvard::Gearwork {

void Turret_Finishing_CS::Awake() {
    turretBase = transform().Find("Turret_Base");
    cannonBase = transform().Find("Cannon_Base");
    barrelBase = transform().Find("Barrel_Base");
    if (turretBase != nullptr && cannonBase != nullptr && barrelBase != nullptr) {
        barrelBase->SetParent(cannonBase);
        cannonBase->SetParent(turretBase);
    } else {
        engine::Log::Error(
            "'Turret_Finishing_CS(Script)' could not change the hierarchy of the Turret.");
        engine::Log::Warning(
            "Make sure the names of 'Turret_Base', 'Cannon_Base' and 'Barrel_Base'.");
    }
    // Removal lands at the end of the frame, so Start below still runs.
    world().Destroy(*this);
}

void Turret_Finishing_CS::Start() {
    if (Parent_Transform) {
        // A mount without a "Turret_Base" child leaves the turret where it is rather than
        // dropping it to the top of the scene.
        if (engine::Transform* mount = Parent_Transform->transform().Find("Turret_Base")) {
            transform().SetParent(mount);
        }
    } else {
        engine::Log::Error("'Parent_Transform' for the Child Turret is not assigned.");
    }
    world().Destroy(*this);
}

}  // namespace Halvard::Gearwork
