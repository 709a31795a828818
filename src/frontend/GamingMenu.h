#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"
#include "platform/ui/Button.h"
#include "platform/ui/PanelAnimation.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

/// The menu that can be opened during a battle: toggles for render quality, the frame-rate
/// counter and the music, and a button back to the start menu. Starts hidden; the battle's
/// game manager shows and hides it.
class GamingMenu : public engine::Component {
  public:
    static void DeclareFields(engine::FieldList<GamingMenu>& f) {
        f("fpsCounter", &GamingMenu::fpsCounter)("qualityToggle", &GamingMenu::qualityToggle)(
            "fpsToggle", &GamingMenu::fpsToggle)("musicToggle", &GamingMenu::musicToggle)(
            "returnButton", &GamingMenu::returnButton)("qualityIndex", &GamingMenu::qualityIndex)(
            "fpsIndex", &GamingMenu::fpsIndex)("musicIndex", &GamingMenu::musicIndex);
        f("controlsButton", &GamingMenu::controlsButton)("layoutButton", &GamingMenu::layoutButton);
        f.Op("ReturnToMenu", &GamingMenu::ReturnToMenu);
    }

    /// The open/close animation of the on-screen frame-rate counter.
    engine::Ref<engine::PanelAnimation> fpsCounter;
    engine::Ref<engine::Toggle> qualityToggle;
    engine::Ref<engine::Text> qualityText;
    engine::Ref<engine::Toggle> fpsToggle;
    engine::Ref<engine::Text> fpsText;
    engine::Ref<engine::Toggle> musicToggle;
    engine::Ref<engine::Text> musicText;
    engine::Ref<engine::Button> returnButton;
    /// Opens the controls screen.
    engine::Ref<engine::Button> controlsButton;
    /// Opens the touch layout editor over the battle.
    engine::Ref<engine::Button> layoutButton;
    /// The stored values read at creation.
    int qualityIndex = 1;
    int fpsIndex = 1;
    int musicIndex = 1;

    /// What the return button does: leaves the battle for the start menu.
    void ReturnToMenu();

  protected:
    void Awake() override;

  private:
    void OnQualityChanged(bool on);
    void OnFpsChanged(bool on);
    void OnMusicChanged(bool on);
};
