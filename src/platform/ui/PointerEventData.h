#pragma once

#include "platform/core/Object.h"

#include <glm/vec2.hpp>

#include <cstdint>

namespace engine {

class GameObject;

/// The pointer events the UI event system sends to elements.
enum class PointerEventType : uint8_t {
    PointerEnter,
    PointerExit,
    PointerDown,
    PointerUp,
    PointerClick,
    BeginDrag,
    Drag,
    EndDrag,
    Count
};

/// What the event system knows about one pointer (a finger or the mouse). One record per
/// pointer id lives as long as the UiSystem, so a handler may keep its address and read it
/// later: the system keeps updating it while the pointer moves.
struct PointerEventData {
    /// Finger id for touches; -1 for the mouse; -2 for scripted clicks.
    int pointerId = 0;
    /// Where the pointer is, in pixels from the bottom-left corner.
    glm::vec2 position{0.0f};
    /// Movement since the previous frame, in pixels.
    glm::vec2 delta{0.0f};
    /// Where the pointer went down.
    glm::vec2 pressPosition{0.0f};
    /// The element that received the pointer-down (and will receive up and click).
    Ref<GameObject> pointerPress;
    /// The element that receives the drag events.
    Ref<GameObject> pointerDrag;
    /// The topmost element under the pointer that accepts hits.
    Ref<GameObject> pointerCurrentRaycast;
    /// The element the pointer is over (the one that got the last pointer-enter).
    Ref<GameObject> pointerEnter;
    /// The pointer is held down.
    bool pressed = false;
    /// A drag has begun (the pointer moved past the drag threshold while pressed).
    bool dragging = false;
    /// Releasing over the pressed element will click it.
    bool eligibleForClick = false;
};

}  // namespace engine
