/*
 * Fills a caller-supplied TypeRegistry with eight physics component classes, each under a string
 * name and with 0 as the second argument.
 */
#include "platform/physics/PhysicsRegistration.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/TypeRegistry.h"

namespace engine {

// The class and its name are given separately, so renaming a class here does not change the string
// it is registered under.
void RegisterPhysicsTypes(TypeRegistry& registry) {
    registry.Register<Rigidbody>("Rigidbody", 0);
    registry.Register<BoxCollider>("BoxCollider", 0);
    registry.Register<SphereCollider>("SphereCollider", 0);
    registry.Register<CapsuleCollider>("CapsuleCollider", 0);
    registry.Register<MeshCollider>("MeshCollider", 0);
    registry.Register<TerrainCollider>("TerrainCollider", 0);
    registry.Register<HingeJoint>("HingeJoint", 0);
    registry.Register<WheelCollider>("WheelCollider", 0);
}

}  // namespace engine
