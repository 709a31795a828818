/*
 * Enters the front end's components in the type registry, each under a string equal to its class
 * name. MenuTankList is the one entry that passes an order value, -100, because TankSelect's
 * arrays have to be filled before another component looks at them.
 */
#include "frontend/FrontendTypes.h"

#include "frontend/CameraRotate.h"
#include "frontend/FpsCounter.h"
#include "frontend/GamingMenu.h"
#include "frontend/MenuMusic.h"
#include "frontend/MenuTankList.h"
#include "frontend/PostProcessVolume.h"
#include "frontend/PropertyPanel.h"
#include "frontend/PurchaseHint.h"
#include "frontend/RenderPipelineAsset.h"
#include "frontend/SettingMenu.h"
#include "frontend/ShopPanel.h"
#include "frontend/ShowcaseOrbit.h"
#include "frontend/StartMenu.h"
#include "frontend/TankNumber.h"
#include "frontend/TankSelect.h"
#include "platform/scene/TypeRegistry.h"

void RegisterFrontendTypes(engine::TypeRegistry& registry) {
    // The catalogue fills the tank list before anything reads it.
    registry.Register<MenuTankList>("MenuTankList", -100);
    // From here on no order value is given, so these types share Register's default. A component
    // that must run ahead of the others needs a value of its own, as above, and not just an
    // earlier line.
    registry.Register<StartMenu>("StartMenu");
    registry.Register<TankSelect>("TankSelect");
    registry.Register<CameraRotate>("CameraRotate");
    registry.Register<PropertyPanel>("PropertyPanel");
    registry.Register<ShopPanel>("ShopPanel");
    registry.Register<SettingMenu>("SettingMenu");
    registry.Register<GamingMenu>("GamingMenu");
    registry.Register<FpsCounter>("FpsCounter");
    registry.Register<RenderPipelineAsset>("RenderPipelineAsset");
    registry.Register<PostProcessVolume>("PostProcessVolume");
    registry.Register<MenuMusic>("MenuMusic");
    registry.Register<ShowcaseOrbit>("ShowcaseOrbit");
    registry.Register<TankNumber>("TankNumber");
    registry.Register<PurchaseHint>("PurchaseHint");
}
