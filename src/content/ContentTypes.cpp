#include "content/ContentTypes.h"

#include "content/TankModel.h"
#include "platform/scene/TypeRegistry.h"

void RegisterContentTypes(engine::TypeRegistry& registry) {
    registry.Register<TankModel>("TankModel");
}
