/*
 * Asks for the component's own removal, not its object's, on waking.
 */
#include "vehicle/Turret_Base_CS.h"

#include "platform/scene/World.h"

namespace Halvard::Gearwork {

void Turret_Base_CS::Awake() {
    world().Destroy(*this);
}

}  // namespace Halvard::Gearwork
