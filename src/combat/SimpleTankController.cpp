#include "combat/SimpleTankController.h"

#include "combat/SimpleCannon.h"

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

void SimpleTankController::Update() {}
