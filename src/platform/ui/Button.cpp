/*
 * Raises onClick along two paths: Press, which first checks IsInteractable, and HandlePointer,
 * which reacts to PointerClick alone.
 */
#include "platform/ui/Button.h"

namespace engine {

bool Button::Press() {
    if (!IsInteractable()) {
        return false;
    }
    onClick.Invoke();
    return true;
}

void Button::HandlePointer(PointerEventType type, const PointerEventData& data) {
    (void)data;
    if (type == PointerEventType::PointerClick) {
        onClick.Invoke();
    }
}

}  // namespace engine
