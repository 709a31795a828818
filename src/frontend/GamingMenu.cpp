/*
 * Brings the battle menu up from three stored preferences and then keeps labels, preferences and
 * running systems in step with the toggles. Awake reads each preference with a default of 1, puts
 * the label and toggle in that state without notifying, and subscribes the handler last, so setup
 * never counts as a player's change. The handlers work from the toggle's new value and store 1 or
 * 0; the index fields keep what was read at creation. References may be empty, and the part they
 * belong to is then skipped.
 */
#include "frontend/GamingMenu.h"

#include "core/Constants.h"
#include "core/GameRoot.h"
#include "core/PassID.h"
#include "core/SoundManager.h"
#include "frontend/QualityManager.h"
#include "frontend/ToggleLabel.h"
#include "input/ControlsPanel.h"
#include "input/TouchLayoutEditor.h"
#include "options/Scene_Open_CS.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/MenuFocus.h"
#include "platform/ui/PanelAnimation.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace {

void SetLabel(const engine::Ref<engine::Text>& label, const char* text) {
    if (label) {
        label->SetText(text);
    }
}

// Works relative to the current state: it reverses the counter instead of setting it shown or
// hidden. One call per real change keeps it in step with the toggle; an extra call would leave the
// two opposed.
void FlipCounter(const engine::Ref<engine::PanelAnimation>& counter) {
    if (counter) {
        counter->Toggle();
    }
}

}  // namespace

void GamingMenu::Awake() {
    engine::MenuFocus::Mark(gameObject());
    qualityIndex = prefs().GetInt(Constants::Quality, 1);
    qualityText = ToggleLabel(qualityToggle.get());
    // Only the label and toggle are set here. The render settings come from QualityManager::Init,
    // which reads the same key and also treats 1 as high and any other value as low.
    if (qualityIndex == 1) {
        SetLabel(qualityText, "Quality: High");
        if (qualityToggle) {
            qualityToggle->SetIsOnWithoutNotify(true);
        }
    } else {
        SetLabel(qualityText, "Quality: Low");
        if (qualityToggle) {
            qualityToggle->SetIsOnWithoutNotify(false);
        }
    }
    if (qualityToggle) {
        qualityToggle->onValueChanged.Subscribe(*this, [this](bool on) { OnQualityChanged(on); });
    }

    fpsIndex = prefs().GetInt(Constants::Fps, 1);
    fpsText = ToggleLabel(fpsToggle.get());
    if (fpsIndex == 1) {
        // The counter toggle keeps the state its template gives it.
        SetLabel(fpsText, "Show Fps: On");
    } else {
        SetLabel(fpsText, "Show Fps: Off");
        if (fpsToggle) {
            // Silent, because OnFpsChanged is not the one to move the counter during setup; the
            // single flip below does it. With a stored 0 the counter goes from shown to hidden
            // here, and the player's first switch to on flips it back to shown.
            fpsToggle->SetIsOnWithoutNotify(false);
        }
        FlipCounter(fpsCounter);  // hides the counter, which starts shown
    }
    if (fpsToggle) {
        fpsToggle->onValueChanged.Subscribe(*this, [this](bool on) { OnFpsChanged(on); });
    }

    musicIndex = prefs().GetInt(Constants::Music, 1);
    musicText = ToggleLabel(musicToggle.get());
    if (musicIndex == 1) {
        SetLabel(musicText, "Music: On");
        if (SoundManager::instance != nullptr) {
            SoundManager::instance->PlayBgMusic();
        }
    } else {
        SetLabel(musicText, "Music: Off");
        if (musicToggle) {
            musicToggle->SetIsOnWithoutNotify(false);
        }
        if (SoundManager::instance != nullptr) {
            SoundManager::instance->StopBgMusic();
        }
    }
    if (musicToggle) {
        musicToggle->onValueChanged.Subscribe(*this, [this](bool on) { OnMusicChanged(on); });
    }

    if (returnButton) {
        returnButton->onClick.Subscribe(*this, [this] { ReturnToMenu(); });
    }
    // Hiding the object does not end this call, so the two subscriptions below are still made.
    gameObject().SetActive(false);
    if (controlsButton) {
        controlsButton->onClick.Subscribe(*this, [this] { ControlsPanel::Open(world()); });
    }
    if (layoutButton) {
        layoutButton->onClick.Subscribe(*this, [this] { TouchLayoutEditor::Open(world()); });
    }
}

void GamingMenu::OnQualityChanged(bool on) {
    SetLabel(qualityText, on ? "Quality: High" : "Quality: Low");
    // Without a game root or quality manager the choice is still stored below, and the next
    // QualityManager::Init picks it up.
    if (GameRoot::Instance != nullptr && GameRoot::Instance->QualityManager() != nullptr) {
        GameRoot::Instance->QualityManager()->SetQuality(on ? QualityType::High : QualityType::Low);
    }
    prefs().SetInt(Constants::Quality, on ? 1 : 0);
}

void GamingMenu::OnFpsChanged(bool on) {
    SetLabel(fpsText, on ? "Show Fps: On" : "Show Fps: Off");
    prefs().SetInt(Constants::Fps, on ? 1 : 0);
    FlipCounter(fpsCounter);
}

void GamingMenu::OnMusicChanged(bool on) {
    SetLabel(musicText, on ? "Music: On" : "Music: Off");
    prefs().SetInt(Constants::Music, on ? 1 : 0);
    if (SoundManager::instance != nullptr) {
        if (on) {
            SoundManager::instance->PlayBgMusic();
        } else {
            SoundManager::instance->StopBgMusic();
        }
        // MenuMusic reads this flag in its Update, so the start menu's loop follows a choice made
        // during a battle.
        SoundManager::instance->isMusicOn = on;
    }
}

void GamingMenu::ReturnToMenu() {
    // Cleared before the load is requested, so code started by the new scene already finds it
    // false.
    if (PassID::instance != nullptr) {
        PassID::instance->isFirst = false;
    }
    // Through the button's scene fader when it has one, so the screen and sound fade out.
    Halvard::Gearwork::Scene_Open_CS::LoadScene(
        returnButton ? &returnButton->gameObject() : nullptr, world(), "01StartMenu");
    if (SoundManager::instance != nullptr) {
        SoundManager::instance->StopBgMusic();
    }
}
