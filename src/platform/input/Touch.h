#pragma once

#include <glm/vec2.hpp>

namespace engine {

/// What a finger did in the current frame.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen; positions in pixels from the bottom-left corner.
struct Touch {
    /// Small id, stable while the finger stays down; the lowest free id is reused.
    int fingerId = 0;
    /// Where the finger is now.
    glm::vec2 position{0.0f};
    /// Movement since the last frame, in pixels.
    glm::vec2 deltaPosition{0.0f};
    /// Began the frame it appears, Moved or Stationary while down, Ended/Canceled for one
    /// frame before it is removed.
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace engine
