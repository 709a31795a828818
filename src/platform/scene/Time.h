#pragma once

#include <cstdint>

namespace engine {

/// The game clock. Game time is scaled by `timeScale`; the physics step is fixed.
class Time {
  public:
    /// Seconds of game time since the world started (at the current stage).
    float time() const { return static_cast<float>(time_); }
    /// Game time as double, for long runs.
    double timeAsDouble() const { return time_; }
    /// Seconds of game time of this frame, or the fixed step inside a physics step.
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    /// Seconds of real time of this frame, unscaled.
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    /// Seconds of real time since the world started.
    double unscaledTime() const { return unscaledTime_; }
    /// Length of one physics step in seconds (0.02 by default).
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void SetFixedDeltaTime(float seconds) { fixedDeltaTime_ = seconds; }
    /// Game time at the start of the current or last physics step.
    float fixedTime() const { return static_cast<float>(fixedTime_); }
    /// Factor by which game time runs relative to real time (1 = normal, 0 = paused).
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
    /// Frames the loop aims to show per second; -1 means as fast as possible.
    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    /// Frames run so far (the current frame's number during it).
    int64_t frameCount() const { return frameCount_; }
    /// Physics steps run so far.
    int64_t fixedStepCount() const { return fixedStepCount_; }
    /// True while physics-step callbacks run.
    bool inFixedStep() const { return inFixedStep_; }
    /// Longest game time one frame may advance; protects against a spiral of slow frames.
    float maximumDeltaTime() const { return maximumDeltaTime_; }

    /// Every value of the clock, to start a replay at the moment a recording began.
    struct State {
        double time = 0.0;
        double fixedTime = 0.0;
        double unscaledTime = 0.0;
        double fixedAccumulator = 0.0;
        float deltaTime = 0.0f;
        float unscaledDeltaTime = 0.0f;
        float fixedDeltaTime = 0.02f;
        float timeScale = 1.0f;
        float maximumDeltaTime = 1.0f / 3.0f;
        int targetFrameRate = -1;
        int64_t frameCount = 0;
        int64_t fixedStepCount = 0;
    };
    /// The clock as it stands.
    State Save() const {
        return {time_,
                fixedTime_,
                unscaledTime_,
                fixedAccumulator_,
                deltaTime_,
                unscaledDeltaTime_,
                fixedDeltaTime_,
                timeScale_,
                maximumDeltaTime_,
                targetFrameRate_,
                frameCount_,
                fixedStepCount_};
    }
    /// Sets the clock to a state given by Save(); outside a frame only.
    void Restore(const State& s) {
        time_ = s.time;
        fixedTime_ = s.fixedTime;
        unscaledTime_ = s.unscaledTime;
        fixedAccumulator_ = s.fixedAccumulator;
        deltaTime_ = s.deltaTime;
        unscaledDeltaTime_ = s.unscaledDeltaTime;
        fixedDeltaTime_ = s.fixedDeltaTime;
        timeScale_ = s.timeScale;
        maximumDeltaTime_ = s.maximumDeltaTime;
        targetFrameRate_ = s.targetFrameRate;
        frameCount_ = s.frameCount;
        fixedStepCount_ = s.fixedStepCount;
    }

  private:
    friend class World;
    double time_ = 0.0;
    double fixedTime_ = 0.0;
    double unscaledTime_ = 0.0;
    double fixedAccumulator_ = 0.0;
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    float fixedDeltaTime_ = 0.02f;
    float timeScale_ = 1.0f;
    float maximumDeltaTime_ = 1.0f / 3.0f;
    int targetFrameRate_ = -1;
    int64_t frameCount_ = 0;
    int64_t fixedStepCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace engine
