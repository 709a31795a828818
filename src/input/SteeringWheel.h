#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <glm/glm.hpp>

namespace engine {
struct PointerEventData;
}

/// The on-screen steering wheel: turned by circling a finger around its centre, it springs
/// back to straight ahead when let go. Sits on the wheel's image, beside the event trigger
/// whose pointer-down, drag and pointer-up events it binds at creation.
class SteeringWheel : public engine::Component {
  public:
    /// Largest wheel turn either way, degrees.
    float maxSteeringAngle = 200.0f;
    /// Return speed when released, degrees per second.
    float wheelReleasedSpeed = 200.0f;
    /// Current wheel turn, degrees; positive is clockwise.
    float wheelAngle = 0.0f;
    /// Pointer angle at the previous pointer event, degrees.
    float wheelPrevAngle = 0.0f;
    /// A pointer holds the wheel.
    bool wheelBeginHold = false;
    /// The wheel's screen position in pixels, taken before its first frame.
    glm::vec2 centerPos{0.0f};

    static void DeclareFields(engine::FieldList<SteeringWheel>& f);

    /// A pointer went down on the wheel.
    void PointerDown(const engine::PointerEventData& event);
    /// The holding pointer moved.
    void Drag(const engine::PointerEventData& event);
    /// The pointer went up.
    void PointerUp(const engine::PointerEventData& event);
    /// The wheel's turn as a fraction of its limit, in [-1, 1].
    float GetClampValue() const;
    /// Unsigned angle in degrees (0 to 180) between the screen's up direction and the way
    /// from the wheel's centre to a screen point.
    float PointerAngle(const glm::vec2& screenPoint) const;

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    void TakeCenter();
};
