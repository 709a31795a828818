#pragma once

namespace engine {

/// Automatic render scale: lowers the share of the window the 3D view is drawn at when
/// frames take longer than the target allows, and raises it again when there is time to
/// spare, in steps of 0.05 about twice a second. Fed frame times, it needs no clock.
class RenderScaleController {
  public:
    /// Starts at `scale`, forgetting the frames seen so far.
    void Reset(float scale);
    /// Takes one frame's time in seconds and returns the scale for the next frame, kept
    /// within [minimum, maximum], aiming at `targetFps` frames per second.
    float Update(float frameSeconds, float targetFps, float minimum, float maximum);
    /// The current scale.
    float scale() const { return scale_; }

  private:
    float scale_ = 1.0f;
    float windowTime_ = 0.0f;
    int windowFrames_ = 0;
    // Start-up frames (shader builds, first uploads) say nothing about the steady cost.
    int settleFrames_ = 30;
};

}  // namespace engine
