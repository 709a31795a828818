/*
 * Hooks the toggle at Start and ignores the new value, so on and off sound alike; without a bank
 * nothing plays.
 */
#include "core/ToggleSound.h"

#include "core/SoundManager.h"
#include "platform/ui/Toggle.h"

void ToggleSound::Start() {
    toggle_ = GetComponent<engine::Toggle>();
    if (!toggle_) {
        return;
    }
    toggle_->onValueChanged.Subscribe(*this, [](bool) {
        if (SoundManager::instance != nullptr) {
            SoundManager::instance->PlayButtonClickSound();
        }
    });
}
