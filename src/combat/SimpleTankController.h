#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

class SimpleCannon;

/// The per-tank input record the wheeled drive reads: steering, throttle and fire. Without
/// an AI it reads the keyboard ("Horizontal", "Vertical", Space fires).
class SimpleTankController : public engine::Component {
  public:
    /// Steering input; keyboard values lie in [-1, 1].
    float horizontal = 0.0f;
    /// Throttle input; positive forward.
    float vertical = 0.0f;
    /// The tank's cannon.
    engine::Ref<SimpleCannon> cannon;
    /// Set by the AI at its creation; stops the keyboard reading.
    bool isAI = false;

    static void DeclareFields(engine::FieldList<SimpleTankController>& f);

    /// Asks the cannon to fire.
    void Fire();

  protected:
    void Update() override;
};
