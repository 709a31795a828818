#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace engine {
class Transform;
}

namespace Halvard::Gearwork {

/// Lets a wheel grow from a reduced size to its full size in the first frames of the tank's
/// life (or shrink down to it from a larger one), by a fixed step each frame; removes itself
/// once the size has passed 1. The wheel's sphere collider follows the size.
class Wheel_Resize_CS : public engine::Component {
  public:
    /// The uniform scale the wheel starts with, then the current scale.
    float ScaleDown_Size = 0.5f;
    /// Change of scale per frame.
    float Return_Speed = 0.05f;
    /// The start scale is at most 1: the wheel grows.
    bool isSmall = false;
    /// The wheel's own transform.
    engine::Transform* thisTransform = nullptr;

    static void DeclareFields(engine::FieldList<Wheel_Resize_CS>& f);

    /// Stops the resizing while paused.
    void Pause(bool isPaused);

  protected:
    void Awake() override;
    void Update() override;

  private:
    void ApplyScale(float scale);
};

}  // namespace Halvard::Gearwork
