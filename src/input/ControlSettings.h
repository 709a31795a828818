#pragma once

#include <string_view>

namespace engine {
class PreferenceStore;
}

/// The player's control choices beyond the key bindings: look sensitivity for touch, mouse
/// and pad (percent of the normal speed), inverted vertical look, haptic pulses and the
/// left-handed mirror of the touch overlay. Kept in the preference store; every default is
/// the game's behaviour without the setting.
class ControlSettings {
  public:
    /// Preference keys.
    static constexpr std::string_view kTouchLookKey = "TouchLookSensitivity";
    static constexpr std::string_view kMouseLookKey = "MouseLookSensitivity";
    static constexpr std::string_view kPadLookKey = "PadLookSensitivity";
    static constexpr std::string_view kInvertLookKey = "InvertLook";
    static constexpr std::string_view kHapticsKey = "Haptics";
    static constexpr std::string_view kLeftHandedKey = "LeftHanded";
    /// Sensitivity range, percent.
    static constexpr int kMinSensitivity = 20;
    static constexpr int kMaxSensitivity = 300;

    /// Look speed by touch, percent.
    int touchLook = 100;
    /// Look speed by mouse, percent.
    int mouseLook = 100;
    /// Look speed by the pad's right stick, percent.
    int padLook = 100;
    /// Pushing up looks down.
    bool invertLook = false;
    /// Short pulses on firing and on being hit.
    bool haptics = true;
    /// The touch overlay mirrored left to right.
    bool leftHanded = false;

    /// Reads the stored choices; values out of range are clamped into it.
    static ControlSettings Load(const engine::PreferenceStore& prefs);
    /// Stores the choices; those at their default are removed from the store.
    void Save(engine::PreferenceStore& prefs) const;
    /// Vertical look factor: -1 inverted, else 1.
    float verticalSign() const { return invertLook ? -1.0f : 1.0f; }
};
