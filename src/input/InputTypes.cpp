/*
 * Binds each component class of the controls to a type name in the registry it is given. The name
 * is a separate string, so renaming a class leaves its registered name as it was until the string
 * is changed too. HoldButton has no entry: its Pressed and Released are pure virtual, so it cannot
 * be created by itself.
 */
#include "input/InputTypes.h"

#include "input/AcceleratorButton.h"
#include "input/BrakeButton.h"
#include "input/CameraReset.h"
#include "input/CameraSwitch.h"
#include "input/ControlsPanel.h"
#include "input/GamepadControls.h"
#include "input/LeftButton.h"
#include "input/PlayerControls.h"
#include "input/RightButton.h"
#include "input/SteeringWheel.h"
#include "input/TouchLayoutEditor.h"
#include "input/TouchPanel.h"
#include "platform/scene/TypeRegistry.h"

void RegisterInputTypes(engine::TypeRegistry& registry) {
    registry.Register<SteeringWheel>("SteeringWheel");
    registry.Register<TouchPanel>("TouchPanel");
    registry.Register<AcceleratorButton>("AcceleratorButton");
    registry.Register<BrakeButton>("BrakeButton");
    registry.Register<LeftButton>("LeftButton");
    registry.Register<RightButton>("RightButton");
    registry.Register<CameraReset>("CameraReset");
    registry.Register<CameraSwitch>("CameraSwitch");
    registry.Register<PlayerControls>("PlayerControls");
    registry.Register<GamepadControls>("GamepadControls");
    registry.Register<ControlsPanel>("ControlsPanel");
    registry.Register<TouchLayoutEditor>("TouchLayoutEditor");
}
