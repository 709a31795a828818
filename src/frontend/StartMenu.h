#pragma once

#include "frontend/TankSelect.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Routine.h"

/// The start menu's screens: the title screen with a showcase tank and the tank-selection
/// screen; the Escape key (shop, then upgrade panel, then back to the title); the random
/// showcase tank; quitting.
class StartMenu : public engine::Component {
  public:
    static void DeclareFields(engine::FieldList<StartMenu>& f) {
        f("tankSpawnPoint", &StartMenu::tankSpawnPoint)("startMenu", &StartMenu::startMenu)(
            "chooseMenu", &StartMenu::chooseMenu)("tankSelect", &StartMenu::tankSelect)(
            "shop", &StartMenu::shop)("property", &StartMenu::property)(
            "startMenuTigerTank", &StartMenu::startMenuTigerTank);
        f.Op("OnHomeButtonClick", &StartMenu::OnHomeButtonClick)
            .Op("StartButtonClicked", &StartMenu::StartButtonClicked)
            .Op("ExitButtonClicked", &StartMenu::ExitButtonClicked)
            .Op("GeneratorTank", &StartMenu::GeneratorTank);
    }

    /// Where the random showcase tank is placed.
    engine::Ref<engine::GameObject> tankSpawnPoint;
    /// The title screen.
    engine::Ref<engine::GameObject> startMenu;
    /// The tank-selection screen.
    engine::Ref<engine::GameObject> chooseMenu;
    /// The selection logic.
    engine::Ref<TankSelect> tankSelect;
    /// The shop panel (with a panel open/close animation).
    engine::Ref<engine::GameObject> shop;
    /// The upgrade panel (with a panel open/close animation).
    engine::Ref<engine::GameObject> property;
    /// The fixed showcase tank placed in the scene for the first visit.
    engine::Ref<engine::GameObject> startMenuTigerTank;

    /// Home: back from selection to the title screen, with a random showcase tank.
    void OnHomeButtonClick();
    /// Removes the random showcase tank (the title's start button).
    void StartButtonClicked();
    /// Quits the application.
    void ExitButtonClicked();
    /// Places a random showcase tank, never tank 0, 1 or 10.
    void GeneratorTank();

    /// The random showcase tank shown, or null.
    engine::GameObject* shownTank() const { return startMenuTank.get(); }

  protected:
    void Start() override;
    void Update() override;

  private:
    engine::Routine EnterSelectionNextFrame();

    engine::Ref<engine::GameObject> startMenuTank;
};
