#pragma once

#include "platform/scene/Component.h"

namespace engine {
class Toggle;
}

/// Plays the sound bank's click whenever the toggle on its object changes, on or off.
class ToggleSound : public engine::Component {
  protected:
    void Start() override;

  private:
    engine::Ref<engine::Toggle> toggle_;
};
