#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <glm/glm.hpp>

namespace engine {

/// A fly-through camera controller for scene viewing: look by mouse movement, move by
/// keys. Input comes through plain setters so any input source can drive it.
class FreeCamera : public Component {
  public:
    /// Units per second.
    float moveSpeed = 10.0f;
    /// Multiplier while the fast modifier is held.
    float fastMultiplier = 4.0f;
    /// Degrees per pixel of look movement.
    float lookSensitivity = 0.2f;

    static void DeclareFields(FieldList<FreeCamera>& f);

    /// Movement wanted in the camera's own axes (x right, y up, z forward), each -1..1;
    /// kept until changed.
    void SetMoveInput(const glm::vec3& move) { move_ = move; }
    /// Pointer movement in pixels since the last frame (x right, y up); used once.
    void AddLookDelta(const glm::vec2& delta) { look_ += delta; }
    /// Fast movement on or off.
    void SetFast(bool fast) { fast_ = fast; }

  protected:
    void Start() override;
    void Update() override;

  private:
    glm::vec3 move_{0.0f};
    glm::vec2 look_{0.0f};
    bool fast_ = false;
    float yaw_ = 0.0f;
    float pitch_ = 0.0f;
};

}  // namespace engine
