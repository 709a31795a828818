#pragma once

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace engine {

/// A push button: raises onClick when a pointer goes down and up on it while interactable.
class Button : public Selectable {
  public:
    static void DeclareFields(FieldList<Button>& f) { DeclareSelectableFields(f); }

    /// Raised on every click.
    Event<> onClick;

    /// Clicks it from code (only while interactable); true if it clicked.
    bool Press();

  protected:
    bool WantsPointer(PointerEventType type) const override {
        return type == PointerEventType::PointerClick;
    }
    void HandlePointer(PointerEventType type, const PointerEventData& data) override;
};

}  // namespace engine
