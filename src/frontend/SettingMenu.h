#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

/// The start menu's settings panel: toggles for render quality, the high frame rate and the
/// music, and a row that steps through the enemy difficulty, each remembered in the
/// preference store. Escape opens and closes the panel while
/// it is up.
class SettingMenu : public engine::Component {
  public:
    static void DeclareFields(engine::FieldList<SettingMenu>& f) {
        f("qualityToggle", &SettingMenu::qualityToggle)("fpsToggle", &SettingMenu::fpsToggle)(
            "musicToggle", &SettingMenu::musicToggle)("qualityIndex", &SettingMenu::qualityIndex)(
            "fpsIndex", &SettingMenu::fpsIndex)("musicIndex", &SettingMenu::musicIndex);
        f("difficultyButton", &SettingMenu::difficultyButton)("difficultyIndex",
                                                              &SettingMenu::difficultyIndex);
        f("controlsButton", &SettingMenu::controlsButton);
    }

    engine::Ref<engine::Toggle> qualityToggle;
    engine::Ref<engine::Toggle> fpsToggle;
    engine::Ref<engine::Toggle> musicToggle;
    /// The labels under each toggle (its child "Text").
    engine::Ref<engine::Text> qualityText;
    engine::Ref<engine::Text> fpsText;
    engine::Ref<engine::Text> musicText;
    /// The stored values read at creation.
    int qualityIndex = 1;
    int fpsIndex = 1;
    int musicIndex = 1;
    /// The difficulty row: each press picks the next level, after Hard Easy again.
    engine::Ref<engine::Button> difficultyButton;
    /// The label of the difficulty row (its child "Text").
    engine::Ref<engine::Text> difficultyText;
    /// The stored difficulty (0 Easy, 1 Normal, 2 Hard).
    int difficultyIndex = 1;
    /// Opens the controls screen.
    engine::Ref<engine::Button> controlsButton;

  protected:
    void Awake() override;
    void Update() override;

  private:
    void OnQualityChanged(bool on);
    void OnFpsChanged(bool on);
    void OnMusicChanged(bool on);
    void NextDifficulty();
    void ShowDifficulty();
};
