/*
 * Registers the content components under their type names; the tank model and the map pass an
 * explicit execution order, while Atmosphere takes the default.
 */
#include "content/ContentTypes.h"

#include "content/Atmosphere.h"
#include "content/BattlefieldMap.h"
#include "content/TankModel.h"
#include "core/ExecutionOrder.h"
#include "platform/scene/TypeRegistry.h"

void RegisterContentTypes(engine::TypeRegistry& registry) {
    registry.Register<TankModel>("TankModel", ExecutionOrder::TankModel);
    registry.Register<BattlefieldMap>("BattlefieldMap", ExecutionOrder::Battlefield);
    registry.Register<Atmosphere>("Atmosphere");
}
