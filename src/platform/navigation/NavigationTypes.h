#pragma once

namespace engine {

class TypeRegistry;

/// Registers the navigation component types ("NavMeshSurface", "NavMeshAgent",
/// "NavMeshDebugView"). They work when called and in scene loads, not in per-frame hooks,
/// so their order among game components does not matter.
void RegisterNavigationTypes(TypeRegistry& registry);

}  // namespace engine
