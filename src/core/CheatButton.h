#pragma once

#include "platform/scene/Component.h"

namespace engine {
class Button;
}

/// A testing aid: the button on its object grants 100000 coins while the wallet allows
/// cheating.
class CheatButton : public engine::Component {
  protected:
    void Start() override;

  private:
    engine::Ref<engine::Button> button_;
};
