#pragma once

#include "platform/ui/PointerHandler.h"

namespace engine {

class Dropdown;

/// A row of an open dropdown list (or, with index -1, the blocker behind it): a click tells
/// the dropdown.
class DropdownItem : public PointerHandler {
  public:
    /// The dropdown that opened the list.
    Ref<Dropdown> owner;
    /// The option index of this row; -1 for the blocker (closes the list).
    int index = -1;

    bool HandlesPointer(PointerEventType type) const override {
        return type == PointerEventType::PointerClick || type == PointerEventType::PointerDown;
    }
    void OnPointer(PointerEventType type, const PointerEventData& data) override;
};

}  // namespace engine
