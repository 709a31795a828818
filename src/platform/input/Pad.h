#pragma once

#include <string_view>

namespace engine {

/// An axis of a game controller in the common two-stick layout.
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

/// A button of a game controller in the common two-stick layout (A at the bottom of the
/// face buttons, B on the right).
enum class PadButton {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    Count
};

/// What the player used last: prompts show the keys, the touch controls or the pad's buttons.
enum class InputDevice { KeyboardMouse, Touch, Pad };

/// The short label of a pad button as printed on most pads ("A", "LB", "Start", ...).
std::string_view PadButtonLabel(PadButton button);

}  // namespace engine
