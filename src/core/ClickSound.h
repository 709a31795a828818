#pragma once

#include "platform/scene/Component.h"

namespace engine {
class Button;
}

/// Plays the sound bank's click when the button on its object is clicked.
class ClickSound : public engine::Component {
  protected:
    void Start() override;

  private:
    engine::Ref<engine::Button> button_;
};
