#pragma once

#include "platform/scene/Component.h"
#include "platform/ui/PointerEventData.h"

namespace engine {

/// Base of UI components that react to pointer events. The event system sends an event to
/// the nearest object, from the hit element upwards, that has a handler for that event.
class PointerHandler : public Component {
  public:
    /// True when this component wants events of this type.
    virtual bool HandlesPointer(PointerEventType type) const = 0;
    /// Receives one event; `data` stays valid (and keeps updating) while the system lives.
    virtual void OnPointer(PointerEventType type, const PointerEventData& data) = 0;
};

}  // namespace engine
