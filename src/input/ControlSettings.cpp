/*
 * Loads and saves the control choices as integers, with switches kept as 0 or 1. The defaults in
 * Load and Save must agree, because Save deletes a value equal to its default and only Load's
 * fallback brings it back.
 */
#include "input/ControlSettings.h"

#include "platform/prefs/PreferenceStore.h"

#include <algorithm>

namespace {

// A missing key reads as 100; a stored 500 comes back as 300 and a stored 5 as 20.
int Sensitivity(const engine::PreferenceStore& prefs, std::string_view key) {
    return std::clamp(prefs.GetInt(key, 100), ControlSettings::kMinSensitivity,
                      ControlSettings::kMaxSensitivity);
}

// A look speed of 100 leaves no entry, while 120 is written as 120.
void Store(engine::PreferenceStore& prefs, std::string_view key, int value, int byDefault) {
    if (value == byDefault) {
        prefs.DeleteKey(key);
    } else {
        prefs.SetInt(key, value);
    }
}

}  // namespace

ControlSettings ControlSettings::Load(const engine::PreferenceStore& prefs) {
    ControlSettings s;
    s.touchLook = Sensitivity(prefs, kTouchLookKey);
    s.mouseLook = Sensitivity(prefs, kMouseLookKey);
    s.padLook = Sensitivity(prefs, kPadLookKey);
    s.invertLook = prefs.GetInt(kInvertLookKey, 0) != 0;
    s.haptics = prefs.GetInt(kHapticsKey, 1) != 0;
    s.leftHanded = prefs.GetInt(kLeftHandedKey, 0) != 0;
    return s;
}

void ControlSettings::Save(engine::PreferenceStore& prefs) const {
    Store(prefs, kTouchLookKey, touchLook, 100);
    Store(prefs, kMouseLookKey, mouseLook, 100);
    Store(prefs, kPadLookKey, padLook, 100);
    Store(prefs, kInvertLookKey, invertLook ? 1 : 0, 0);
    Store(prefs, kHapticsKey, haptics ? 1 : 0, 1);
    Store(prefs, kLeftHandedKey, leftHanded ? 1 : 0, 0);
}
