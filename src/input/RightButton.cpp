/*
 * Writes full right steering to the hub on press and zero on release, if a hub exists.
 */
#include "input/RightButton.h"

#include "input/MobileInput.h"

void RightButton::Pressed() {
    if (MobileInput* hub = MobileInput::instance) {
        hub->horizontal = 1.0f;
    }
}

void RightButton::Released() {
    if (MobileInput* hub = MobileInput::instance) {
        hub->horizontal = 0.0f;
    }
}
