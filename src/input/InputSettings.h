#pragma once

#include <string_view>

namespace engine {
class PreferenceStore;
}

/// The input-mode setting: touch controls or keyboard and mouse. A choice made (on the
/// command line, or later by an options menu) is kept in the preference store under
/// "InputMode" (1 touch, 0 keyboard and mouse) and holds for the next runs; without a choice
/// a device without a mouse plays by touch and one with a mouse by keyboard and mouse.
class InputSettings {
  public:
    InputSettings() = delete;

    /// The preference key of the choice.
    static constexpr std::string_view kInputModeKey = "InputMode";

    /// Remembers a choice: touch controls when `touch`, else keyboard and mouse.
    static void Remember(engine::PreferenceStore& prefs, bool touch);
    /// True when the game is to be played by touch: the remembered choice, or the device's
    /// default.
    static bool IsMobileInput(const engine::PreferenceStore& prefs, bool mousePresent);
};
