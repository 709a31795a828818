/*
 * Writes -1 to the vertical axis the accelerator also writes, so the latest press or release
 * decides.
 */
#include "input/BrakeButton.h"

#include "input/MobileInput.h"

void BrakeButton::Pressed() {
    if (MobileInput* hub = MobileInput::instance) {
        hub->vertical = -1.0f;
    }
}

void BrakeButton::Released() {
    if (MobileInput* hub = MobileInput::instance) {
        hub->vertical = 0.0f;
    }
}
