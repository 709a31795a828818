#pragma once

#include "platform/tween/Tween.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

/// A tween made of tweens laid out on a timeline. Its playhead moves the tweens it holds;
/// callbacks on the timeline fire when the playhead reaches them going forward. The layout
/// is fixed when the sequence starts (or is itself placed in another sequence).
class SequenceTween final : public Tween {
  public:
    /// Where a step goes: after everything so far, with the previous step, or at a time.
    enum class Place { Append, Join, Insert };

    /// An empty sequence bound to `owner` (null for none); eases Linear by default.
    explicit SequenceTween(const Object* owner);

    /// Adds a tween; false (with a warning) if it started already, is held elsewhere, would
    /// contain this sequence, or this sequence is laid out already.
    bool Add(const std::shared_ptr<Tween>& tween, Place place, double time);
    /// Adds a pause of `seconds` after everything so far.
    bool AddInterval(double seconds);
    /// Adds a callback at the end so far, or at a time.
    bool AddCallback(std::function<void()> fn, Place place, double time);

    /// Seconds of one loop: the end of the last step.
    double Duration() override;

  protected:
    void Startup() override;
    void ApplyProgress(float eased) override;
    void RewindContent() override;
    bool StepsThroughLoops() const override { return true; }

  private:
    // A step as added; laid out into children_ when the sequence starts.
    struct Step {
        std::shared_ptr<Tween> tween;  // null for an interval
        Place place;
        double time;  // Insert time, or the interval's length
    };
    struct Child {
        std::shared_ptr<Tween> tween;
        double at;    // start on the timeline
        double span;  // delay and loops included
        double key;   // last time shown to the child; -1 before its start
    };

    bool Accepts(const Tween& tween) const;
    void Layout();
    void MovePlayhead(double target);
    bool Visit(Child& child, double target);

    std::vector<Step> steps_;
    std::vector<Child> children_;
    double duration_ = 0.0;
    double playhead_ = 0.0;
    bool laidOut_ = false;
};

}  // namespace engine
