/*
 * Turns one pointer's press and drag into two virtual input axes and a knob position. OnPointer
 * ties the stick to the first pointer that presses, maps its position into the element's own space
 * and passes the result to Set; Release undoes all of that on pointer up or when the component is
 * disabled.
 */
#include "platform/ui/VirtualJoystick.h"

#include "platform/input/Input.h"
#include "platform/scene/World.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool VirtualJoystick::HandlesPointer(PointerEventType type) const {
    // BeginDrag and EndDrag are claimed although OnPointer ignores them, so they stop here rather
    // than reach a handler further up.
    return type == PointerEventType::PointerDown || type == PointerEventType::PointerUp ||
           type == PointerEventType::BeginDrag || type == PointerEventType::Drag ||
           type == PointerEventType::EndDrag;
}

void VirtualJoystick::OnPointer(PointerEventType type, const PointerEventData& data) {
    if (type == PointerEventType::PointerDown && !held_) {
        held_ = true;
        pointerId_ = data.pointerId;
    }
    if (!held_ || data.pointerId != pointerId_) {
        return;  // a second finger does not take the stick over
    }
    if (type == PointerEventType::PointerUp) {
        Release();
        return;
    }
    if (type != PointerEventType::PointerDown && type != PointerEventType::Drag) {
        return;
    }
    const UiLayout layout = UiRect::LayoutOf(gameObject());
    // A zero scale leaves no inverse for mapping the pointer back, so the axes keep their last
    // values.
    if (glm::determinant(layout.toScreen) == 0.0f) {
        return;
    }
    const glm::vec2 centre = 0.5f * (layout.min + layout.max);
    const float travel = radius > 0.0f ? radius : 0.5f * std::min(layout.size().x, layout.size().y);
    if (travel <= 0.0f) {
        return;
    }
    // With travel 50, a pointer 60 right and 80 up gives (1.2, 1.6), length 2, which is cut to
    // (0.6, 0.8); the knob then sits at (30, 40).
    glm::vec2 v = (layout.ToLocal(data.position) - centre) / travel;
    const float length = glm::length(v);
    if (length > 1.0f) {
        v /= length;
    }
    if (UiRect* k = knob.get()) {
        k->anchoredPosition = v * travel;
    }
    // Applied after the knob is placed, so the knob still shows movement too small to count.
    if (std::abs(v.x) < deadZone) {
        v.x = 0.0f;
    }
    if (std::abs(v.y) < deadZone) {
        v.y = 0.0f;
    }
    Set(v);
}

void VirtualJoystick::Set(const glm::vec2& value) {
    value_ = value;
    if (Input* input = world().GetSystem<Input>()) {
        input->SetVirtualAxis(horizontalAxis, value.x);
        input->SetVirtualAxis(verticalAxis, value.y);
    }
}

void VirtualJoystick::Release() {
    held_ = false;
    value_ = {0.0f, 0.0f};
    if (UiRect* k = knob.get()) {
        k->anchoredPosition = {0.0f, 0.0f};
    }
    if (Input* input = world().GetSystem<Input>()) {
        input->ClearVirtualAxis(horizontalAxis);
        input->ClearVirtualAxis(verticalAxis);
    }
}

void VirtualJoystick::OnDisable() {
    // Otherwise the axes would keep their last values and held_ would refuse the next press.
    if (held_) {
        Release();
    }
}

}  // namespace engine
