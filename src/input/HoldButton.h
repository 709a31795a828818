#pragma once

#include "platform/ui/PointerHandler.h"

/// Base of the press-and-hold buttons of the touch controls: tracks whether a pointer holds
/// the button and tells the subclass when the hold starts and ends. Sits beside the button's
/// image (and a Button for its pressed tint, if wanted).
class HoldButton : public engine::PointerHandler {
  public:
    /// A pointer holds the button.
    bool isHeld() const { return held_; }

    bool HandlesPointer(engine::PointerEventType type) const override;
    void OnPointer(engine::PointerEventType type, const engine::PointerEventData& data) override;

  protected:
    /// A pointer went down on the button.
    virtual void Pressed() = 0;
    /// The pointer went up.
    virtual void Released() = 0;

    void OnDisable() override;

  private:
    bool held_ = false;
};
