#include "core/CoreTypes.h"

#include "ads/AdManager.h"
#include "core/DataManager.h"
#include "core/ExecutionOrder.h"
#include "core/GameRoot.h"
#include "core/PassID.h"
#include "core/SoundManager.h"
#include "frontend/QualityManager.h"
#include "platform/scene/TypeRegistry.h"

void RegisterCoreTypes(engine::TypeRegistry& registry) {
    registry.Register<GameRoot>("GameRoot", ExecutionOrder::GameRoot);
    registry.Register<PassID>("PassID", ExecutionOrder::PassID);
    registry.Register<DataManager>("DataManager");
    registry.Register<SoundManager>("SoundManager", ExecutionOrder::SoundManager);
    registry.Register<AdManager>("AdManager");
    registry.Register<QualityManager>("QualityManager");
}
