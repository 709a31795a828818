/*
 * Hooks the button's click once at Start. The root, its wallet and canCheat are looked up on each
 * click, so the flag can change while the button exists.
 */
#include "core/CheatButton.h"

#include "core/DataManager.h"
#include "core/GameRoot.h"
#include "platform/ui/Button.h"

void CheatButton::Start() {
    button_ = GetComponent<engine::Button>();
    if (!button_) {
        return;
    }
    button_->onClick.Subscribe(*this, [] {
        DataManager* wallet = GameRoot::Instance != nullptr ? GameRoot::Instance->Data() : nullptr;
        if (wallet != nullptr && wallet->canCheat) {
            wallet->AddCoins(100000);
        }
    });
}
