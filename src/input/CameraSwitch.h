#pragma once

#include "platform/core/Event.h"
#include "platform/ui/PointerHandler.h"

#include <functional>

/// The camera-switch button: a click toggles the scope view (through the cameras that listen to the
/// event).
class CameraSwitch : public engine::PointerHandler {
  public:
    /// The handler type of the click event.
    using OnClick = std::function<void()>;
    /// Raised on every click of any such button; handlers run in subscription order.
    static engine::Event<> OnCameraSwitchClicked;

    bool HandlesPointer(engine::PointerEventType type) const override {
        return type == engine::PointerEventType::PointerClick;
    }
    void OnPointer(engine::PointerEventType type, const engine::PointerEventData& data) override;
};
