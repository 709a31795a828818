/*
 * Switches between the title and selection screens and keeps the random showcase tank. Start picks
 * the opening screen from the carrier PassID; coming back from a battle it enters selection
 * through TankSelect one frame later. Going home discards the selection's tank and places a
 * showcase tank drawn from the selection's own template list, so both screens depend on the same
 * tankSelect.
 */
#include "frontend/StartMenu.h"

#include "core/GameRoot.h"
#include "core/PassID.h"
#include "core/SoundManager.h"
#include "frontend/QualityManager.h"
#include "frontend/TankSelect.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/scene/Template.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/MenuFocus.h"
#include "platform/ui/PanelAnimation.h"

namespace {

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object) {
        object->SetActive(active);
    }
}

bool Active(const engine::Ref<engine::GameObject>& object) {
    return object && object->activeSelf();
}

// Prefers the panel's own animation and falls back to flipping the active state when it has none;
// an unset panel is ignored.
void TogglePanel(const engine::Ref<engine::GameObject>& panel) {
    if (auto* animation = panel ? panel->GetComponent<engine::PanelAnimation>() : nullptr) {
        animation->Toggle();
    } else if (panel) {
        panel->SetActive(!panel->activeSelf());
    }
}

}  // namespace

void StartMenu::Start() {
    if (GameRoot::Instance != nullptr && GameRoot::Instance->QualityManager() != nullptr) {
        GameRoot::Instance->QualityManager()->SelectQualityLevel(4);
    }
    // No carrier counts as a first visit, so the scene also opens on the title when started on its
    // own.
    const bool first = PassID::instance == nullptr || PassID::instance->isFirst;
    if (first) {
        SetActive(startMenu, true);
        SetActive(chooseMenu, false);
    } else {
        // Back from a battle: straight to selection with the tank just played.
        SetActive(startMenu, false);
        SetActive(startMenuTigerTank, false);
        SetActive(chooseMenu, true);
        StartRoutine(EnterSelectionNextFrame());
    }
    SetActive(shop, false);
    // The pad's focus starts on PLAY on the title and on BATTLE! in the garage.
    if (startMenu) {
        engine::Transform* play = startMenu->transform().Find("Play");
        engine::MenuFocus::Mark(*startMenu, play != nullptr
                                                ? play->gameObject().GetComponent<engine::Button>()
                                                : nullptr);
    }
    if (chooseMenu) {
        engine::GameObject* battle = tankSelect ? tankSelect->startButton.get() : nullptr;
        engine::MenuFocus::Mark(
            *chooseMenu, battle != nullptr ? battle->GetComponent<engine::Button>() : nullptr);
    }
}

engine::Routine StartMenu::EnterSelectionNextFrame() {
    // One frame lets the selection finish its own set-up first.
    co_await engine::NextFrame{};
    if (tankSelect) {
        tankSelect->StartButtonClicked();
    }
}

void StartMenu::Update() {
    const engine::Input* input = world().GetSystem<engine::Input>();
    if (input == nullptr || !input->GetBackDown()) {
        return;
    }
    // One press closes one layer: with both the shop and the upgrade panel open, the first press
    // toggles only the shop.
    if (Active(shop)) {
        TogglePanel(shop);
    } else if (Active(property)) {
        TogglePanel(property);
    } else if (Active(chooseMenu)) {
        if (SoundManager::instance != nullptr) {
            SoundManager::instance->PlayButtonClickSound();
        }
        OnHomeButtonClick();
    }
}

void StartMenu::OnHomeButtonClick() {
    SetActive(chooseMenu, false);
    SetActive(startMenu, true);
    if (TankSelect* select = tankSelect.get()) {
        // A negative ID would turn into a huge index here, so the single size check below rejects
        // it too.
        const auto index = static_cast<size_t>(select->ID);
        if (index < select->tanks.size()) {
            if (engine::GameObject* shown = select->tanks[index].get()) {
                world().Destroy(*shown);
            }
            // The emptied slot makes TankSelect::StartButtonClicked spawn a fresh tank the next
            // time selection is entered.
            select->tanks[index] = nullptr;
        }
    }
    GeneratorTank();
}

void StartMenu::GeneratorTank() {
    TankSelect* select = tankSelect.get();
    if (select == nullptr) {
        return;
    }
    const int count = static_cast<int>(select->tankTemplates.size());
    // Ids 2 to count - 1 except 10 qualify; with fewer than three tanks none does.
    if (count < 3) {
        // Must come before the draw: with two tanks the range holds only 1, which is rejected, and
        // the loop would never end. With three, 2 is the one id that gets through.
        return;
    }
    int a = 1;
    do {
        a = random().Range(1, count);
    } while (a == 1 || a == 10);
    if (startMenuTank) {
        world().Destroy(*startMenuTank);  // one showcase tank at a time
    }
    const engine::TemplateRef& templ = select->tankTemplates[static_cast<size_t>(a)];
    if (!templ) {
        return;
    }
    // Without a spawn point the tank appears at this menu object's own position and rotation.
    const engine::Transform* spawn = tankSpawnPoint ? &tankSpawnPoint->transform() : &transform();
    startMenuTank = world().Instantiate(*templ, spawn->position(), spawn->rotation());
}

void StartMenu::StartButtonClicked() {
    if (startMenuTank) {
        world().Destroy(*startMenuTank);
    }
    startMenuTank = nullptr;
}

void StartMenu::ExitButtonClicked() {
    // Only raises a request on the screen; nothing is torn down here.
    world().screen().quitRequested = true;
}
