/*
 * Connects the settings panel's controls to the preference store. At creation each stored choice
 * is read, shown in its label and toggle, and only then is the handler subscribed. From then on a
 * handler relabels its row, stores the choice and hands it to the running system that uses it.
 * Creation itself applies nothing to the quality manager, the frame rate or the sound manager. The
 * quality, frame rate and music indices keep the values read at creation, while difficultyIndex
 * follows every press.
 */
#include "frontend/SettingMenu.h"

#include "ai/Difficulty.h"
#include "core/Constants.h"
#include "core/GameRoot.h"
#include "core/SoundManager.h"
#include "frontend/QualityManager.h"
#include "frontend/ToggleLabel.h"
#include "input/ControlsPanel.h"
#include "input/TouchLayoutEditor.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/MenuFocus.h"
#include "platform/ui/PanelAnimation.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace {

// An unset label is skipped, so a toggle without one still changes its setting.
void SetLabel(const engine::Ref<engine::Text>& label, const char* text) {
    if (label) {
        label->SetText(text);
    }
}

// Null while there is no game root, so callers must check it; OnQualityChanged then still stores
// the choice for later.
QualityManager* Quality() {
    return GameRoot::Instance != nullptr ? GameRoot::Instance->QualityManager() : nullptr;
}

}  // namespace

void SettingMenu::Awake() {
    engine::MenuFocus::Mark(gameObject());
    // Each toggle: read the stored value, label it, set its state, then listen, so setting
    // the first state runs no handler.
    qualityIndex = prefs().GetInt(Constants::Quality, 1);
    qualityText = ToggleLabel(qualityToggle.get());
    // Exactly 1 means high: a missing key falls back to 1 and shows High, while a stored 0 or 2
    // shows Low.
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

    fpsIndex = prefs().GetInt(Constants::HighFps, 1);
    fpsText = ToggleLabel(fpsToggle.get());
    if (fpsIndex == 1) {
        SetLabel(fpsText, "High Frame Rate");
        if (fpsToggle) {
            fpsToggle->SetIsOnWithoutNotify(true);
        }
    } else {
        SetLabel(fpsText, "Low Frame Rate");
        if (fpsToggle) {
            fpsToggle->SetIsOnWithoutNotify(false);
        }
    }
    if (fpsToggle) {
        fpsToggle->onValueChanged.Subscribe(*this, [this](bool on) { OnFpsChanged(on); });
    }

    musicIndex = prefs().GetInt(Constants::Music, 1);
    musicText = ToggleLabel(musicToggle.get());
    if (musicIndex == 1) {
        // The music toggle keeps the state its template gives it.
        SetLabel(musicText, "Music: On");
    } else {
        SetLabel(musicText, "Music: Off");
        if (musicToggle) {
            musicToggle->SetIsOnWithoutNotify(false);
        }
    }
    if (musicToggle) {
        musicToggle->onValueChanged.Subscribe(*this, [this](bool on) { OnMusicChanged(on); });
    }

    if (controlsButton) {
        controlsButton->onClick.Subscribe(*this, [this] { ControlsPanel::Open(world()); });
    }
    difficultyIndex = Difficulty::Current(prefs());
    if (difficultyButton) {
        // Without a child named "Text" difficultyText stays unset: presses still step and store
        // the level, but nothing shows it.
        if (engine::Transform* label = difficultyButton->transform().Find("Text")) {
            difficultyText = label->gameObject().GetComponent<engine::Text>();
        }
        difficultyButton->onClick.Subscribe(*this, [this] { NextDifficulty(); });
    }
    ShowDifficulty();
}

void SettingMenu::Update() {
    // Controls: Escape belongs to the controls screens while they are up.
    if (ControlsPanel::Current() != nullptr || TouchLayoutEditor::Current() != nullptr) {
        return;
    }
    const engine::Input* input = world().GetSystem<engine::Input>();
    if (input != nullptr && input->GetBackDown()) {
        // The animation sits on this same object; without one the back press does nothing here.
        if (engine::PanelAnimation* panel = GetComponent<engine::PanelAnimation>()) {
            panel->Toggle();
        }
    }
}

void SettingMenu::OnQualityChanged(bool on) {
    SetLabel(qualityText, on ? "Quality: High" : "Quality: Low");
    if (QualityManager* quality = Quality()) {
        quality->SetQuality(on ? QualityType::High : QualityType::Low);
    }
    prefs().SetInt(Constants::Quality, on ? 1 : 0);
}

void SettingMenu::OnFpsChanged(bool on) {
    SetLabel(fpsText, on ? "High Frame Rate" : "Low Frame Rate");
    // The new target takes effect without a restart, 300 for on and 30 for off; the store keeps
    // just 1 or 0.
    world().time().SetTargetFrameRate(on ? 300 : 30);
    prefs().SetInt(Constants::HighFps, on ? 1 : 0);
}

void SettingMenu::OnMusicChanged(bool on) {
    SetLabel(musicText, on ? "Music: On" : "Music: Off");
    prefs().SetInt(Constants::Music, on ? 1 : 0);
    if (SoundManager::instance != nullptr) {
        SoundManager::instance->isMusicOn = on;
    }
}

void SettingMenu::NextDifficulty() {
    // The remainder wraps the last level to the first: with three names, 1 becomes 2, and 2
    // becomes 3 % 3 = 0.
    difficultyIndex = (difficultyIndex + 1) % static_cast<int>(Difficulty::kNames.size());
    prefs().SetInt(Difficulty::kPrefKey, difficultyIndex);
    ShowDifficulty();
}

// difficultyIndex is used unchecked as an index, so it must stay within kNames; the wrap in
// NextDifficulty keeps it there.
void SettingMenu::ShowDifficulty() {
    if (difficultyText) {
        difficultyText->SetText(
            "Difficulty: " + std::string(Difficulty::kNames[static_cast<size_t>(difficultyIndex)]));
    }
}
