#pragma once

namespace engine {

class TypeRegistry;

/// Registers every physics component type under its name ("Rigidbody", "BoxCollider",
/// "SphereCollider", "CapsuleCollider", "MeshCollider", "TerrainCollider", "HingeJoint",
/// "WheelCollider"). All run at execution order 0: they do their work in OnEnable and in the
/// physics step, not in per-frame hooks, so their order among game components does not
/// matter.
void RegisterPhysicsTypes(TypeRegistry& registry);

}  // namespace engine
