/*
 * Turns pointer down and up events into a held flag plus calls to Pressed and Released, changing
 * the flag first so that isHeld() already tells the new state inside those calls.
 */
#include "input/HoldButton.h"

bool HoldButton::HandlesPointer(engine::PointerEventType type) const {
    return type == engine::PointerEventType::PointerDown ||
           type == engine::PointerEventType::PointerUp;
}

void HoldButton::OnPointer(engine::PointerEventType type, const engine::PointerEventData& data) {
    (void)data;
    if (type == engine::PointerEventType::PointerDown) {
        held_ = true;
        Pressed();
    } else if (type == engine::PointerEventType::PointerUp) {
        held_ = false;
        Released();
    }
}

// A button that was not held gets no Released call when it is hidden.
void HoldButton::OnDisable() {
    // Hidden while held, the button never sees its pointer go up.
    if (held_) {
        held_ = false;
        Released();
    }
}
