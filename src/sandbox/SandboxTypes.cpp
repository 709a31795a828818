/*
 * Enters the four sandbox component types in the given registry, each under a string equal to its
 * class name without the namespace.
 */
#include "sandbox/SandboxTypes.h"

#include "platform/scene/TypeRegistry.h"
#include "sandbox/FollowCamera.h"
#include "sandbox/SandboxCar.h"
#include "sandbox/SandboxHud.h"
#include "sandbox/SandboxTerrain.h"

void RegisterSandboxTypes(engine::TypeRegistry& registry) {
    registry.Register<sandbox::SandboxTerrain>("SandboxTerrain");
    registry.Register<sandbox::SandboxCar>("SandboxCar");
    registry.Register<sandbox::FollowCamera>("FollowCamera");
    registry.Register<sandbox::SandboxHud>("SandboxHud");
}
