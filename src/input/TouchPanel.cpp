/*
 * Turns a finger's drag into look input on the MobileInput hub. The event trigger bound in Awake
 * starts and ends the hold, and Update reads the holding pointer's record to overwrite the hub's
 * two view values each frame, with zero when nothing is held.
 */
#include "input/TouchPanel.h"

#include "input/MobileInput.h"
#include "platform/scene/World.h"
#include "platform/ui/EventTrigger.h"

void TouchPanel::DeclareFields(engine::FieldList<TouchPanel>& f) {
    f("isTouchPanel", &TouchPanel::isTouchPanel);
}

void TouchPanel::Awake() {
    auto* trigger = GetComponent<engine::EventTrigger>();
    if (trigger == nullptr) {
        trigger = gameObject().AddComponent<engine::EventTrigger>();
    }
    trigger->pointerDown().Subscribe(*this, [this](const auto& e) { PointerDown(e); });
    trigger->pointerUp().Subscribe(*this, [this](const auto& e) { PointerUp(e); });
}

// Only the address of the event is kept, so the record must outlive the hold. Further fingers are
// ignored while one holds.
void TouchPanel::PointerDown(const engine::PointerEventData& event) {
    if (isTouchPanel) {
        return;
    }
    data = &event;
    isTouchPanel = true;
}

void TouchPanel::PointerUp(const engine::PointerEventData& event) {
    (void)event;
    isTouchPanel = false;
}

void TouchPanel::Update() {
    MobileInput* hub = MobileInput::instance;
    if (hub == nullptr) {
        return;
    }
    const engine::Screen& screen = world().screen();
    if (isTouchPanel && data != nullptr && screen.width > 0 && screen.height > 0) {
        const float vertical =
            hub->invertLook ? -hub->touchLookSensitivity : hub->touchLookSensitivity;
        // With a sensitivity of 2, a move of 96 pixels on a screen 1920 wide gives 96 / 1920 * 2 =
        // 0.1.
        hub->viewHorizontal =
            data->delta.x / static_cast<float>(screen.width) * hub->touchLookSensitivity;
        hub->viewVertical = data->delta.y / static_cast<float>(screen.height) * vertical;
    } else {
        hub->viewHorizontal = 0.0f;
        hub->viewVertical = 0.0f;
    }
    // Added after the touch values are written, since those assignments would wipe it out.
    const glm::vec2 pad = hub->PadLook();
    if (pad != glm::vec2(0.0f)) {
        hub->viewHorizontal += pad.x;
        hub->viewVertical += pad.y;
    }
}

void TouchPanel::OnDisable() {
    // A hidden panel gets no pointer-up: the hold ends with it.
    isTouchPanel = false;
    if (MobileInput* hub = MobileInput::instance) {
        hub->viewHorizontal = 0.0f;
        hub->viewVertical = 0.0f;
    }
}
