/*
 * Ties the core components to the names they are registered under and, for three of them, to an
 * order that makes them run ahead of the rest.
 */
#include "core/CoreTypes.h"

#include "ads/AdManager.h"
#include "core/AutoDestroy.h"
#include "core/CheatButton.h"
#include "core/ClickSound.h"
#include "core/DataManager.h"
#include "core/ExecutionOrder.h"
#include "core/GameRoot.h"
#include "core/PassID.h"
#include "core/SoundManager.h"
#include "core/TimeScale.h"
#include "core/ToggleSound.h"
#include "core/VersionText.h"
#include "frontend/QualityManager.h"
#include "platform/scene/TypeRegistry.h"

void RegisterCoreTypes(engine::TypeRegistry& registry) {
    registry.Register<GameRoot>("GameRoot", ExecutionOrder::GameRoot);
    registry.Register<PassID>("PassID", ExecutionOrder::PassID);
    // With no order given, these run at 0. When created together with the root (-1000), the
    // wallet, ad manager and quality manager therefore get their Init call from its Awake before
    // their own turn in that stage.
    registry.Register<DataManager>("DataManager");
    registry.Register<SoundManager>("SoundManager", ExecutionOrder::SoundManager);
    registry.Register<AdManager>("AdManager");
    registry.Register<QualityManager>("QualityManager");
    registry.Register<ClickSound>("ClickSound");
    registry.Register<ToggleSound>("ToggleSound");
    registry.Register<CheatButton>("CheatButton");
    registry.Register<TimeScale>("TimeScale");
    registry.Register<VersionText>("VersionText");
    registry.Register<AutoDestroy>("AutoDestroy");
}
