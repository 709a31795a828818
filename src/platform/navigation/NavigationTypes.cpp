/*
 * Ties each navigation component class to the name the registry knows it by, which here equals the
 * class name for all three.
 */
#include "platform/navigation/NavigationTypes.h"

#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshDebugView.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/scene/TypeRegistry.h"

namespace engine {

void RegisterNavigationTypes(TypeRegistry& registry) {
    registry.Register<NavMeshSurface>("NavMeshSurface", 0);
    registry.Register<NavMeshAgent>("NavMeshAgent", 0);
    registry.Register<NavMeshDebugView>("NavMeshDebugView", 0);
}

}  // namespace engine
