#pragma once

#include "platform/tween/Tween.h"

#include <functional>
#include <memory>

namespace engine {

/// A game's hold on a tween. Setters chain; every call is a no-op once the tween has ended
/// (completed, killed or its owner destroyed), so a handle may be kept and used freely.
/// Options are meant to be set before the tween starts (its first step after creation).
class TweenHandle {
  public:
    /// An empty handle: inactive, every call a no-op.
    TweenHandle() = default;
    /// A handle to a tween owned by a TweenManager or a sequence.
    explicit TweenHandle(std::weak_ptr<Tween> tween) : tween_(std::move(tween)) {}

    /// Seconds to wait before the start (once, not per loop); the start value is read after.
    TweenHandle& SetDelay(float seconds);
    /// The curve; value tweens default to kDefaultEase (OutQuad), sequences to Linear.
    TweenHandle& SetEase(Ease ease);
    /// Number of plays (1 = once, -1 = forever) and how they repeat.
    TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
    /// Runs on real time, unaffected by the time scale (not for tweens in a sequence).
    TweenHandle& SetUnscaledTime(bool unscaled = true);
    /// Called once when the tween starts (after its delay, before the start value is read).
    TweenHandle& OnStart(std::function<void()> fn);
    /// Called after every step, once the new value is set.
    TweenHandle& OnUpdate(std::function<void()> fn);
    /// Called once at the end, after the last OnUpdate (not when killed).
    TweenHandle& OnComplete(std::function<void()> fn);

    /// Jumps to the end value at once and fires OnComplete once (top-level tweens only).
    void Complete();
    /// Stops the tween: at once and silently, or through Complete() when `complete`.
    void Kill(bool complete = false);
    /// Stops advancing until Play (top-level tweens only).
    void Pause();
    /// Resumes a paused tween.
    void Play();

    /// True until the tween ends: waiting, running or paused.
    bool IsActive() const;
    /// True while active and not paused.
    bool IsPlaying() const;

    /// The tween, or null once it has been released.
    std::shared_ptr<Tween> Lock() const { return tween_.lock(); }

  private:
    std::weak_ptr<Tween> tween_;
};

}  // namespace engine
