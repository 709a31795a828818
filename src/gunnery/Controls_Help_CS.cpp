/*
 * Shows and hides a help panel on a key press. isShown holds the state: Start applies it to the
 * panel, and Toggle, called by the key or as the registered operation, flips it and applies it
 * again.
 */
#include "gunnery/Controls_Help_CS.h"

#include "platform/input/Input.h"
#include "platform/scene/World.h"
#include "vehicle/Game_Controller_CS.h"

namespace Halvard::Gearwork {

void Controls_Help_CS::DeclareFields(engine::FieldList<Controls_Help_CS>& f) {
    f("panel", &Controls_Help_CS::panel)("hint", &Controls_Help_CS::hint)(
        "isShown", &Controls_Help_CS::isShown);
    f.Op("Toggle", &Controls_Help_CS::Toggle);
}

void Controls_Help_CS::Start() {
    if (panel) {
        panel->SetActive(isShown);
    }
    const Game_Controller_CS* controller = Game_Controller_CS::instance;
    if (hint) {
        // With no controller instance the hint shows, as it does for any input that is not mobile.
        hint->SetActive(controller == nullptr || !controller->isMobileInput);
    }
}

void Controls_Help_CS::Update() {
    const engine::Input* input = world().GetSystem<engine::Input>();
    if (input != nullptr && input->GetKeyDown(engine::Key::F1)) {
        Toggle();
    }
}

void Controls_Help_CS::Toggle() {
    isShown = !isShown;
    if (panel) {
        panel->SetActive(isShown);
    }
}

}  // namespace Halvard::Gearwork
