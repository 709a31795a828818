#pragma once

#include "platform/core/Event.h"
#include "platform/ui/PointerHandler.h"

#include <array>

namespace engine {

/// Forwards pointer events on its element to events that game code subscribes to. Like the
/// common engines' trigger it catches every event type, so events do not pass on to parents.
class EventTrigger : public PointerHandler {
  public:
    using Entry = Event<const PointerEventData&>;

    /// The event raised for one event type.
    Entry& entry(PointerEventType type) { return entries_[static_cast<size_t>(type)]; }

    Entry& pointerEnter() { return entry(PointerEventType::PointerEnter); }
    Entry& pointerExit() { return entry(PointerEventType::PointerExit); }
    Entry& pointerDown() { return entry(PointerEventType::PointerDown); }
    Entry& pointerUp() { return entry(PointerEventType::PointerUp); }
    Entry& pointerClick() { return entry(PointerEventType::PointerClick); }
    Entry& beginDrag() { return entry(PointerEventType::BeginDrag); }
    Entry& drag() { return entry(PointerEventType::Drag); }
    Entry& endDrag() { return entry(PointerEventType::EndDrag); }

    bool HandlesPointer(PointerEventType type) const override {
        return type != PointerEventType::Count;
    }
    void OnPointer(PointerEventType type, const PointerEventData& data) override {
        entry(type).Invoke(data);
    }

  private:
    std::array<Entry, static_cast<size_t>(PointerEventType::Count)> entries_;
};

}  // namespace engine
