#include "platform/ui/DropdownItem.h"

#include "platform/ui/Dropdown.h"

namespace engine {

void DropdownItem::OnPointer(PointerEventType type, const PointerEventData& data) {
    (void)data;
    Dropdown* dropdown = owner.get();
    if (dropdown == nullptr) {
        return;
    }
    // The blocker closes on press; rows choose on click.
    if (index < 0 && type == PointerEventType::PointerDown) {
        dropdown->OnItemChosen(-1);
    } else if (index >= 0 && type == PointerEventType::PointerClick) {
        dropdown->OnItemChosen(index);
    }
}

}  // namespace engine
