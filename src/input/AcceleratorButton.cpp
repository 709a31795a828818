/*
 * Writes 1 to the shared hub's vertical axis on press and 0 on release, doing nothing without a
 * hub.
 */
#include "input/AcceleratorButton.h"

#include "input/MobileInput.h"

void AcceleratorButton::Pressed() {
    if (MobileInput* hub = MobileInput::instance) {
        hub->vertical = 1.0f;
    }
}

void AcceleratorButton::Released() {
    if (MobileInput* hub = MobileInput::instance) {
        hub->vertical = 0.0f;
    }
}
