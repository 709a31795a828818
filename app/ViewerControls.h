#pragma once

#include "platform/scene/Component.h"

#include <string>

namespace engine {
class FreeCamera;
class Input;
class Renderer;
class Text;
}  // namespace engine

/// The scene viewer's controls: shows the frame rate and the 1 % worst frame in `label`,
/// quits the game on F10, shows a frame-time graph on F2 and the cost of each drawing
/// pass on F3, and drives `camera` (if set) from the keyboard and mouse: WASD or arrows to
/// move, Q/E down and up, shift for speed, right mouse button held to look.
class ViewerControls : public engine::Component {
  public:
    engine::Ref<engine::Text> label;
    engine::Ref<engine::FreeCamera> camera;

    /// The counter's text for an average rate and a 1 % worst frame in seconds.
    static std::string CounterText(float fps, float worstSeconds);

  protected:
    void Start() override;
    void Update() override;

  private:
    void UpdatePasses();

    engine::Input* input_ = nullptr;
    engine::Renderer* renderer_ = nullptr;
    engine::Ref<engine::Text> passes_;
    float nextLabel_ = 0.0f;
    // Pass times summed since the breakdown was last shown, and the frames they cover.
    float passSums_[8] = {};
    int passFrames_ = 0;
};
