#pragma once

#include "platform/scene/Component.h"

/// The advertising service's front: rewarded and interstitial advertisements.
class AdManager : public engine::Component {
  public:
    /// Called once by the game root.
    void Init();
};
