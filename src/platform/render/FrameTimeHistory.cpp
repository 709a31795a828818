/*
 * Keeps frame times in a ring buffer and computes figures from it. Add overwrites the oldest entry
 * once the ring is full, and the readers go through Newest, which counts backwards from the write
 * position.
 */
#include "platform/render/FrameTimeHistory.h"

#include <algorithm>
#include <functional>

namespace engine {

void FrameTimeHistory::Add(float seconds) {
    // Negative times and NaN both fail the comparison and are stored as 0.
    times_[next_] = seconds > 0.0f ? seconds : 0.0f;
    next_ = (next_ + 1) % kCapacity;
    count_ = std::min(count_ + 1, kCapacity);
}

void FrameTimeHistory::Clear() {
    next_ = 0;
    count_ = 0;
}

float FrameTimeHistory::Newest(size_t i) const {
    // Adding the capacity first keeps the unsigned subtraction from going below zero: with next_
    // at 0, the newest entry is 511.
    return times_[(next_ + kCapacity - 1 - i) % kCapacity];
}

float FrameTimeHistory::AverageFps(float seconds) const {
    float total = 0.0f;
    size_t frames = 0;
    while (frames < count_ && (frames == 0 || total < seconds)) {
        total += Newest(frames);
        ++frames;
    }
    return total > 0.0f ? static_cast<float>(frames) / total : 0.0f;
}

float FrameTimeHistory::WorstOnePercent() const {
    if (count_ == 0) {
        return 0.0f;
    }
    for (size_t i = 0; i < count_; ++i) {
        scratch_[i] = Newest(i);
    }
    // The k-th longest frame, where k is 1 % of the frames (at least one).
    const size_t k = std::max<size_t>(1, (count_ + 99) / 100);
    auto nth = scratch_.begin() + static_cast<std::ptrdiff_t>(k - 1);
    // Partial sorting reorders its input, hence the copy in scratch_.
    std::nth_element(scratch_.begin(), nth, scratch_.begin() + static_cast<std::ptrdiff_t>(count_),
                     std::greater<float>());
    return *nth;
}

float FrameTimeHistory::Longest() const {
    float longest = 0.0f;
    for (size_t i = 0; i < count_; ++i) {
        longest = std::max(longest, Newest(i));
    }
    return longest;
}

}  // namespace engine
