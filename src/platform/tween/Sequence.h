#pragma once

#include "platform/tween/TweenHandle.h"

#include <functional>
#include <memory>

namespace engine {

class SequenceTween;

/// A handle to a sequence: tweens laid out on a timeline and played as one tween (delay,
/// ease, loops, callbacks, Complete and Kill work as on any tween). Steps are added before
/// the sequence starts; tweens placed in it are driven by it from then on (their own delay
/// and loops are kept, endless loops play once, Pause/Complete/Kill on them are no-ops).
/// A tween in it whose owner is destroyed stops silently while the rest plays on.
class Sequence : public TweenHandle {
  public:
    /// An empty handle: every call a no-op.
    Sequence() = default;
    /// A handle to a sequence owned by a TweenManager or another sequence.
    explicit Sequence(const std::shared_ptr<SequenceTween>& sequence);

    /// Adds a tween after everything so far.
    Sequence& Append(const TweenHandle& tween);
    /// Adds a tween that starts with the previous step.
    Sequence& Join(const TweenHandle& tween);
    /// Adds a tween at `time` seconds from the start of the sequence.
    Sequence& Insert(float time, const TweenHandle& tween);
    /// Adds a pause after everything so far.
    Sequence& AppendInterval(float seconds);
    /// Adds a call after everything so far; it fires when the playhead reaches it forward.
    Sequence& AppendCallback(std::function<void()> fn);
    /// Adds a call at `time` seconds from the start of the sequence.
    Sequence& InsertCallback(float time, std::function<void()> fn);

    /// TweenHandle::SetDelay, returning the sequence for chaining.
    Sequence& SetDelay(float seconds) {
        TweenHandle::SetDelay(seconds);
        return *this;
    }
    /// TweenHandle::SetEase (sequences default to Linear), for chaining.
    Sequence& SetEase(Ease ease) {
        TweenHandle::SetEase(ease);
        return *this;
    }
    /// TweenHandle::SetLoops, for chaining.
    Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) {
        TweenHandle::SetLoops(loops, type);
        return *this;
    }
    /// TweenHandle::SetUnscaledTime, for chaining.
    Sequence& SetUnscaledTime(bool unscaled = true) {
        TweenHandle::SetUnscaledTime(unscaled);
        return *this;
    }
    /// TweenHandle::OnStart, for chaining.
    Sequence& OnStart(std::function<void()> fn) {
        TweenHandle::OnStart(std::move(fn));
        return *this;
    }
    /// TweenHandle::OnUpdate, for chaining.
    Sequence& OnUpdate(std::function<void()> fn) {
        TweenHandle::OnUpdate(std::move(fn));
        return *this;
    }
    /// TweenHandle::OnComplete, for chaining.
    Sequence& OnComplete(std::function<void()> fn) {
        TweenHandle::OnComplete(std::move(fn));
        return *this;
    }

  private:
    std::shared_ptr<SequenceTween> Get() const;
};

}  // namespace engine
