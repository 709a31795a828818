#pragma once

#include "platform/input/Key.h"

#include <string>

namespace engine {

/// Where a named axis takes its value from.
enum class AxisSource {
    /// Keys and mouse buttons, smoothed by sensitivity and gravity.
    Buttons,
    /// Horizontal pointer movement this frame (pixels × sensitivity).
    MouseX,
    /// Vertical pointer movement this frame, up positive (pixels × sensitivity).
    MouseY,
    /// Vertical scroll of this frame (notches × sensitivity).
    ScrollWheel,
};

/// One entry of the named-axis table. Several entries may share a name; the axis then
/// reads the entry with the largest magnitude.
struct InputAxisSettings {
    /// Name the game reads the axis by ("Horizontal", "Fire1", ...).
    std::string name;
    /// Where the value comes from.
    AxisSource source = AxisSource::Buttons;
    /// Keys that push the value towards -1.
    Key negative = Key::None;
    /// Keys that push the value towards +1 (also the keys GetButton reads).
    Key positive = Key::None;
    /// Second key towards -1.
    Key altNegative = Key::None;
    /// Second key towards +1.
    Key altPositive = Key::None;
    /// Mouse button (0 left, 1 right, 2 middle) that counts as a positive key; -1 for none.
    int positiveMouseButton = -1;
    /// Units per second the value falls back towards 0 when no key is held.
    float gravity = 3.0f;
    /// Units per second the value moves towards the target while a key is held; for the
    /// mouse sources, the factor applied to the raw movement.
    float sensitivity = 3.0f;
    /// Smoothed values below this magnitude read as 0.
    float dead = 0.001f;
    /// Jump to 0 first when the opposite direction is pressed.
    bool snap = true;
    /// Negate the value.
    bool invert = false;
};

}  // namespace engine
