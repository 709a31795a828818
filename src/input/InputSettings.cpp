/*
 * Keeps the choice between touch and keyboard in the preference store, where a stored 0 still
 * counts as a choice because the key's presence is tested first.
 */
#include "input/InputSettings.h"

#include "platform/prefs/PreferenceStore.h"

void InputSettings::Remember(engine::PreferenceStore& prefs, bool touch) {
    prefs.SetInt(kInputModeKey, touch ? 1 : 0);
}

bool InputSettings::IsMobileInput(const engine::PreferenceStore& prefs, bool mousePresent) {
    if (prefs.HasKey(kInputModeKey)) {
        return prefs.GetInt(kInputModeKey, 0) != 0;
    }
    return !mousePresent;
}
