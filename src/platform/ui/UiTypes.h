#pragma once

namespace engine {

class TypeRegistry;

/// Registers every UI component type under its class name (Canvas, CanvasScaler,
/// CanvasGroup, UiRect, Image, Text, Button, Toggle, ToggleGroup, Slider, Dropdown,
/// EventTrigger, PanelAnimation, HealthBar, VirtualJoystick), so UI layouts can be built
/// from scene and template files. Colours are [r, g, b, a]; enums are their integer values.
void RegisterUiTypes(TypeRegistry& registry);

}  // namespace engine
