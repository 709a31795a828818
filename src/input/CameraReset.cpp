/*
 * Turns a pointer click into a static event, so listeners need no particular button.
 */
#include "input/CameraReset.h"

engine::Event<> CameraReset::OnCamResetClicked;

void CameraReset::OnPointer(engine::PointerEventType type, const engine::PointerEventData& data) {
    (void)data;
    if (type == engine::PointerEventType::PointerClick) {
        OnCamResetClicked.Invoke();
    }
}
