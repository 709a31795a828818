#pragma once

#include <array>
#include <cstddef>

namespace engine {

/// The times of the last frames, for a frame-rate counter and a frame-time graph: the
/// average rate, and the 1 % worst frame (the time that only one frame in a hundred
/// exceeds), which shows stutter an average hides. Fixed size, no allocation.
class FrameTimeHistory {
  public:
    /// Frames remembered.
    static constexpr size_t kCapacity = 512;

    /// Adds one frame's time in seconds.
    void Add(float seconds);
    /// Forgets every frame.
    void Clear();
    /// Frames remembered so far (at most kCapacity).
    size_t count() const { return count_; }
    /// The i-th newest frame time in seconds (0: the last frame); i < count().
    float Newest(size_t i) const;
    /// Frames per second over the remembered frames of about the last `seconds`.
    float AverageFps(float seconds = 0.5f) const;
    /// The frame time in seconds that 1 % of the remembered frames reach or exceed.
    float WorstOnePercent() const;
    /// The longest remembered frame in seconds.
    float Longest() const;

  private:
    std::array<float, kCapacity> times_{};
    size_t next_ = 0;
    size_t count_ = 0;
    mutable std::array<float, kCapacity> scratch_{};
};

}  // namespace engine
