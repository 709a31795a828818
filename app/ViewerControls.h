#pragma once

#include "platform/scene/Component.h"

namespace engine {
class FreeCamera;
class Input;
class Renderer;
class Text;
}  // namespace engine

/// The scene viewer's controls: shows the frame rate in `label`, quits the game on F10, and
/// drives `camera` (if set) from the keyboard and mouse: WASD or arrows to move, Q/E down
/// and up, shift for speed, right mouse button held to look.
class ViewerControls : public engine::Component {
  public:
    engine::Ref<engine::Text> label;
    engine::Ref<engine::FreeCamera> camera;

  protected:
    void Start() override;
    void Update() override;

  private:
    engine::Input* input_ = nullptr;
    engine::Renderer* renderer_ = nullptr;
    float nextLabel_ = 0.0f;
};
