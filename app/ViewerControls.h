#pragma once

#include "platform/scene/Component.h"

namespace engine {
class FreeCamera;
class Input;
}  // namespace engine

/// Drives the scene viewer's free camera from the keyboard and mouse (WASD or arrows to
/// move, Q/E down and up, shift for speed, right mouse button held to look) and quits the
/// game on F10.
class ViewerControls : public engine::Component {
  protected:
    void Start() override;
    void Update() override;

  private:
    engine::Input* input_ = nullptr;
    engine::FreeCamera* camera_ = nullptr;
};
