/*
 * Turns a block without a rigid body into a physical one and renames it; a block that already has
 * a body keeps its mass and name, and the component is removed either way.
 */
#include "vehicle/Wall_Builder_Finishing_CS.h"

#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"

namespace Halvard::Gearwork {

void Wall_Builder_Finishing_CS::Awake() {
    if (GetComponent<engine::Rigidbody>() == nullptr) {
        gameObject().AddComponent<engine::Rigidbody>()->SetMass(Mass);
        gameObject().SetName("Block(Work)");
    }
    world().Destroy(*this);
}

}  // namespace Halvard::Gearwork
