/*
 * Sets the hub's horizontal to -1 on press and 0 on release, when a hub exists.
 */
#include "input/LeftButton.h"

#include "input/MobileInput.h"

void LeftButton::Pressed() {
    if (MobileInput* hub = MobileInput::instance) {
        hub->horizontal = -1.0f;
    }
}

void LeftButton::Released() {
    if (MobileInput* hub = MobileInput::instance) {
        hub->horizontal = 0.0f;
    }
}
