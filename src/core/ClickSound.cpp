/*
 * Hooks the button's click at Start but looks up the sound bank per click; without a bank the
 * click is silent.
 */
#include "core/ClickSound.h"

#include "core/SoundManager.h"
#include "platform/ui/Button.h"

void ClickSound::Start() {
    button_ = GetComponent<engine::Button>();
    if (!button_) {
        return;
    }
    button_->onClick.Subscribe(*this, [] {
        if (SoundManager::instance != nullptr) {
            SoundManager::instance->PlayButtonClickSound();
        }
    });
}
