#pragma once

#include "platform/scene/Component.h"

/// Applies the stored quality and frame-rate settings.
class QualityManager : public engine::Component {
  public:
    /// Called once by the game root.
    void Init();
};
