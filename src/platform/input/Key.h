#pragma once

#include <string_view>

namespace engine {

/// A keyboard key, by its meaning on the current layout (the letter printed on it).
enum class Key {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Space,
    Escape,
    Return,
    Tab,
    Backspace,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    Up,
    Down,
    Left,
    Right,
    PageUp,
    PageDown,
    Home,
    End,
    Insert,
    Delete,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};

/// The key with this lower-case name ("a", "1", "space", "escape", "left shift", "up",
/// "f1", ...), or Key::None when no key has it.
Key KeyFromName(std::string_view name);
/// The lower-case name of a key, the inverse of KeyFromName ("" for None and Count).
std::string_view KeyName(Key key);

}  // namespace engine
