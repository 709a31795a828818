/*
 * Binds the UI component types to the names that scene and template files use for them, by filling
 * the TypeRegistry the caller passes in. Nothing is created here. Some types also carry an order
 * number, which puts the layout types ahead of the widgets that depend on them.
 */
#include "platform/ui/UiTypes.h"

#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/ButtonActions.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/DropdownItem.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/HealthBar.h"
#include "platform/ui/Image.h"
#include "platform/ui/MenuFocus.h"
#include "platform/ui/Panel.h"
#include "platform/ui/PanelAnimation.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/VirtualJoystick.h"

namespace engine {

// The string is the key a layout file uses, so changing one breaks files that hold the old name. A
// new component type needs its own line here before a file can name it.
void RegisterUiTypes(TypeRegistry& registry) {
    // Layout and groups first, so widgets find their rectangles set up in the same stage.
    registry.Register<Canvas>("Canvas", -100);
    registry.Register<CanvasScaler>("CanvasScaler", -100);
    registry.Register<UiRect>("UiRect", -100);
    registry.Register<CanvasGroup>("CanvasGroup", -100);
    registry.Register<RectMask>("RectMask", -100);
    // With no number given, these take the registry's default order. A type whose rectangle or
    // group state others read during setup belongs with the -100 entries above.
    registry.Register<Image>("Image");
    registry.Register<Panel>("Panel");
    registry.Register<Text>("Text");
    registry.Register<ToggleGroup>("ToggleGroup");
    registry.Register<Button>("Button");
    registry.Register<ButtonActions>("ButtonActions");
    registry.Register<Toggle>("Toggle");
    registry.Register<Slider>("Slider");
    registry.Register<Dropdown>("Dropdown");
    registry.Register<DropdownItem>("DropdownItem");
    registry.Register<EventTrigger>("EventTrigger");
    registry.Register<PanelAnimation>("PanelAnimation");
    registry.Register<HealthBar>("HealthBar");
    registry.Register<MenuFocus>("MenuFocus");
    registry.Register<VirtualJoystick>("VirtualJoystick");
}

}  // namespace engine
