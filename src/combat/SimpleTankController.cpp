/*
 * Fills the steering and throttle values that SimpleTank reads and passes fire requests to the
 * cannon, which decides whether it is loaded. For an AI tank the keyboard is not read, and the
 * values stay as last written.
 */
#include "combat/SimpleTankController.h"

#include "combat/SimpleCannon.h"
#include "input/MobileInput.h"
#include "platform/input/Input.h"
#include "platform/scene/World.h"

void SimpleTankController::DeclareFields(engine::FieldList<SimpleTankController>& f) {
    f("horizontal", &SimpleTankController::horizontal)("vertical", &SimpleTankController::vertical)(
        "cannon", &SimpleTankController::cannon)("isAI", &SimpleTankController::isAI);
    f.Op("Fire", &SimpleTankController::Fire);
}

void SimpleTankController::Fire() {
    if (cannon) {
        cannon->MobileFire();
    }
}

void SimpleTankController::Update() {
    if (isAI) {
        return;
    }
    const engine::Input* input = world().GetSystem<engine::Input>();
    if (input == nullptr) {
        return;
    }
    // Once the battle is over the hub freezes driving: the keyboard drive stops too.
    const bool frozen = MobileInput::instance != nullptr && MobileInput::instance->isGameOver;
    // Zeros are written instead of returning early, because the fields keep their last value and a
    // held throttle would drive on.
    horizontal = frozen ? 0.0f : input->GetAxis("Horizontal");
    vertical = frozen ? 0.0f : input->GetAxis("Vertical");
    if (input->GetKeyDown(engine::Key::Space) && cannon) {
        cannon->MobileFire();
    }
}
