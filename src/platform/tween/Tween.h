#pragma once

#include "platform/core/Object.h"
#include "platform/tween/Ease.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

/// How a tween with several loops repeats: from the start again, or back and forth.
enum class LoopType { Restart, Yoyo };

/// The clock, options and callbacks of one tween or sequence. TweenManager drives the
/// top-level ones; a Sequence drives the tweens it holds. Game code uses TweenHandle.
class Tween {
  public:
    /// Life of a tween: running (or waiting, or paused), or ended one way or the other.
    enum class State { Active, Completed, Killed };

    /// A tween bound to `owner` (null for none): it stops silently once the owner is gone.
    explicit Tween(const Object* owner, Ease ease);
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // ---- Options (set before the tween starts) ----

    /// Seconds to wait before starting (once, not per loop).
    void SetDelay(float seconds);
    void SetEase(Ease ease) { ease_ = ease; }
    /// Number of plays (1 = once, -1 = forever) and how they repeat.
    void SetLoops(int loops, LoopType type);
    /// Runs on real time, unaffected by the time scale (top-level tweens only).
    void SetUnscaledTime(bool unscaled) { unscaled_ = unscaled; }
    /// Callbacks: once at start (after the delay, before the start value is read), after
    /// every step, once at the end. Ignored while this tween's own callbacks run.
    void SetOnStart(std::function<void()> fn);
    void SetOnUpdate(std::function<void()> fn);
    void SetOnComplete(std::function<void()> fn);

    // ---- Control (top-level tweens only; no-ops on tweens held by a sequence) ----

    /// Jumps to the end at once (the end value of the last loop; for endless loops the end
    /// value of a forward pass) and fires OnComplete once.
    void Complete();
    /// Stops now, without further callbacks.
    void Kill();
    void Pause();
    void Play();

    // ---- Queries ----

    /// Not yet ended (waiting, running or paused), neither by itself nor through its sequence.
    bool active() const;
    /// Active and not paused (a held tween follows its sequence).
    bool playing() const;
    State state() const { return state_; }
    bool unscaledTime() const { return unscaled_; }
    /// The sequence holding this tween, or null for a top-level tween.
    const Tween* parent() const { return parent_; }
    /// True once the tween has started (its delay is over).
    bool started() const { return started_; }
    /// True when bound to this object's anchor.
    bool OwnedBy(const Object& object) const { return owner_ && owner_ == object.anchor(); }

    /// Seconds of one loop.
    virtual double Duration() = 0;
    /// Seconds from creation to the end: delay plus all loops (endless loops count once).
    double Span();

    // ---- Driving ----

    /// Advances a top-level tween by `dt` seconds; false once it has ended.
    bool Advance(double dt);
    /// Moves the clock to `time` seconds since the tween began (its delay included), maybe
    /// backwards, setting values and firing callbacks it passes. Used by sequences.
    void SeekTo(double time);
    /// Resets to the start values without callbacks, for a sequence restarting a loop.
    void Rewind();
    /// Makes this tween part of `sequence`; endless loops become one.
    void AttachTo(Tween& sequence);

  protected:
    /// Reads the start values; called once when the tween starts.
    virtual void Startup() = 0;
    /// Shows the state at eased progress `eased` of one loop (0 start, 1 end).
    virtual void ApplyProgress(float eased) = 0;
    /// Shows the start state again without callbacks (a sequence rewinds its tweens).
    virtual void RewindContent() { ApplyProgress(0.0f); }
    /// True for sequences: a loop's end must be reached before the next loop begins.
    virtual bool StepsThroughLoops() const { return false; }

    /// True when this tween or its sequence has ended (a callback may have ended it).
    bool Stopped() const;

  private:
    bool OwnerAlive() const;
    void Fire(const std::function<void()>& fn);
    struct Position {
        int64_t loop;    // index of the loop the time falls in
        float fraction;  // linear progress within it, yoyo applied
        bool done;       // the last loop has ended
    };
    Position Locate(double local, double duration) const;
    bool CallbackSettable() const;

    std::shared_ptr<ObjectAnchor> owner_;
    Tween* parent_ = nullptr;  // the sequence that holds this tween; it outlives the child
    std::function<void()> onStart_;
    std::function<void()> onUpdate_;
    std::function<void()> onComplete_;
    double elapsed_ = 0.0;   // top-level clock since creation, delay included
    double lastTime_ = 0.0;  // time of the last seek
    float delay_ = 0.0f;
    int loops_ = 1;
    int firing_ = 0;  // depth of this tween's own callbacks
    int busy_ = 0;    // depth of Advance/Complete on this top-level tween
    State state_ = State::Active;
    Ease ease_;
    LoopType loopType_ = LoopType::Restart;
    bool unscaled_ = false;
    bool playing_ = true;
    bool started_ = false;
    bool atEnd_ = false;              // the last seek reached the very end
    bool completeRequested_ = false;  // Complete was asked for inside its own update
};

}  // namespace engine
