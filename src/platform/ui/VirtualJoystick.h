#pragma once

#include "platform/scene/Fields.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UiRect.h"

#include <glm/vec2.hpp>

#include <string>

namespace engine {

/// An on-screen joystick: put it on the background element; pressing and dragging inside
/// moves the knob and sets two virtual axes of engine::Input (-1..1 each, within the unit
/// circle); releasing returns the knob and sets both axes back to 0 (then clears them).
class VirtualJoystick : public PointerHandler {
  public:
    static void DeclareFields(FieldList<VirtualJoystick>& f) {
        f("horizontalAxis", &VirtualJoystick::horizontalAxis)(
            "verticalAxis", &VirtualJoystick::verticalAxis)("knob", &VirtualJoystick::knob)(
            "radius", &VirtualJoystick::radius)("deadZone", &VirtualJoystick::deadZone);
    }

    /// Name of the horizontal virtual axis.
    std::string horizontalAxis = "Horizontal";
    /// Name of the vertical virtual axis.
    std::string verticalAxis = "Vertical";
    /// The knob element, moved with the pointer; may be empty.
    Ref<UiRect> knob;
    /// Travel of the knob for a full axis, in reference units; 0: half the background's
    /// smaller side.
    float radius = 0.0f;
    /// Axis magnitudes below this read as 0.
    float deadZone = 0.0f;

    /// Current axis values.
    glm::vec2 value() const { return value_; }
    /// A pointer holds the stick.
    bool held() const { return held_; }

    bool HandlesPointer(PointerEventType type) const override;
    void OnPointer(PointerEventType type, const PointerEventData& data) override;

  protected:
    void OnDisable() override;

  private:
    void Set(const glm::vec2& value);
    void Release();

    glm::vec2 value_{0.0f};
    bool held_ = false;
    int pointerId_ = 0;
};

}  // namespace engine
