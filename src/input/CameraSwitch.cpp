/*
 * Relays clicks to a static event shared by such buttons; other pointer events are ignored.
 */
#include "input/CameraSwitch.h"

engine::Event<> CameraSwitch::OnCameraSwitchClicked;

void CameraSwitch::OnPointer(engine::PointerEventType type, const engine::PointerEventData& data) {
    (void)data;
    if (type == engine::PointerEventType::PointerClick) {
        OnCameraSwitchClicked.Invoke();
    }
}
