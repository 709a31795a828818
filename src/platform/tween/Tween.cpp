/*
 * Runs the clock, loops, callbacks and end state of one tween. Advance adds frame time and calls
 * SeekTo, which handles the delay and first start, asks Locate for the loop and fraction, and
 * passes the eased value to the subclass through ApplyProgress. A sequence drives its children
 * through SeekTo and Rewind instead. Callbacks may stop the tween or its sequence, so SeekTo
 * checks Stopped after each step that can run one.
 */
#include "platform/tween/Tween.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace engine {
namespace {

// Slack for clocks summed from float frame times.
constexpr double kEpsilon = 1e-6;
// Loop ends a sequence walks through in one step; a huge step skips the earlier ones.
constexpr int64_t kMaxLoopSteps = 64;

}  // namespace

Tween::Tween(const Object* owner, Ease ease) : ease_(ease) {
    if (owner != nullptr) {
        owner_ = owner->anchor();
    }
}

void Tween::SetDelay(float seconds) {
    if (started_) {
        Log::Warning("Tween: delay set after the tween started; ignored");
        return;
    }
    delay_ = seconds > 0.0f ? seconds : 0.0f;
}

void Tween::SetLoops(int loops, LoopType type) {
    // Any negative count becomes -1, meaning endless; 0 plays once.
    loops_ = loops < 0 ? -1 : std::max(loops, 1);
    loopType_ = type;
    if (parent_ != nullptr && loops_ < 0) {
        Log::Warning("Tween: endless loops inside a sequence play once");
        loops_ = 1;
    }
}

// Assigning to a std::function while it runs would destroy the closure being executed. The counter
// is shared, so a running callback locks all three.
bool Tween::CallbackSettable() const {
    if (firing_ > 0) {
        Log::Warning("Tween: callback replaced while it runs; ignored");
        return false;
    }
    return true;
}

void Tween::SetOnStart(std::function<void()> fn) {
    if (CallbackSettable()) {
        onStart_ = std::move(fn);
    }
}

void Tween::SetOnUpdate(std::function<void()> fn) {
    if (CallbackSettable()) {
        onUpdate_ = std::move(fn);
    }
}

void Tween::SetOnComplete(std::function<void()> fn) {
    if (CallbackSettable()) {
        onComplete_ = std::move(fn);
    }
}

// Finishes by seeking to the end, so the final value is applied and the usual callbacks fire.
void Tween::Complete() {
    if (parent_ != nullptr || state_ != State::Active) {
        return;
    }
    if (busy_ > 0) {
        // Asked from one of its own callbacks: finish once the current step is done.
        completeRequested_ = true;
        return;
    }
    if (!OwnerAlive()) {
        state_ = State::Killed;
        return;
    }
    // While busy_ is raised, a Complete call from a callback only sets the flag instead of
    // recursing.
    ++busy_;
    const double duration = Duration();
    if (loops_ < 0) {
        // Endless: end on the forward pass that follows the current position.
        if (duration <= 0.0) {
            loops_ = 1;
        } else {
            // With duration 2 and 5 s played, the count is 3 and the tween ends at 6. For Yoyo at
            // 3 s the count is 2, a backward pass, so it is raised to 3 to finish on the end
            // value.
            int64_t count =
                static_cast<int64_t>(std::floor(std::max(0.0, elapsed_ - delay_) / duration)) + 1;
            if (loopType_ == LoopType::Yoyo && count % 2 == 0) {
                ++count;
            }
            loops_ = static_cast<int>(std::min<int64_t>(count, INT_MAX));
        }
    }
    elapsed_ = std::max(elapsed_, delay_ + duration * loops_);
    SeekTo(elapsed_);
    --busy_;
    // A callback may have killed the tween during the seek; that state is kept.
    if (state_ == State::Active) {
        state_ = State::Completed;
    }
}

void Tween::Kill() {
    if (parent_ == nullptr && state_ == State::Active) {
        state_ = State::Killed;
    }
}

void Tween::Pause() {
    if (parent_ == nullptr) {
        playing_ = false;
    }
}

void Tween::Play() {
    if (parent_ == nullptr) {
        playing_ = true;
    }
}

bool Tween::active() const {
    return !Stopped();
}

bool Tween::playing() const {
    return state_ == State::Active && playing_ && (parent_ == nullptr || parent_->playing());
}

// Needs a finite length, which is why loops are forced to 1 inside a sequence.
double Tween::Span() {
    return delay_ + Duration() * std::max(loops_, 1);
}

bool Tween::Stopped() const {
    return state_ != State::Active || (parent_ != nullptr && parent_->Stopped());
}

// A tween without an owner counts as alive. Otherwise a requested destroy is enough to end it,
// before the object is really gone.
bool Tween::OwnerAlive() const {
    if (!owner_) {
        return true;
    }
    const Object* object = owner_->object;
    return object != nullptr && !object->destroyRequested();
}

void Tween::Fire(const std::function<void()>& fn) {
    if (fn) {
        ++firing_;
        fn();
        --firing_;
    }
}

// Returns true while the tween is active, paused included. The owner is checked before the pause,
// so a paused tween also ends with its owner.
bool Tween::Advance(double dt) {
    if (state_ != State::Active) {
        return false;
    }
    if (!OwnerAlive()) {
        state_ = State::Killed;
        return false;
    }
    if (!playing_) {
        return true;
    }
    ++busy_;
    elapsed_ += dt;
    SeekTo(elapsed_);
    --busy_;
    // SeekTo only raises atEnd_ and leaves the state Active, so a sequence can still move a
    // finished child back.
    if (state_ == State::Active && atEnd_) {
        state_ = State::Completed;
    }
    // Handled after busy_ has dropped, or Complete would just record the request again.
    if (state_ == State::Active && completeRequested_) {
        completeRequested_ = false;
        Complete();
    }
    return state_ == State::Active;
}

// Turns time after the delay into a loop index and a fraction. Yoyo with duration 2 and 3 loops:
// local 2.5 is loop 1, a quarter in and going back, so 0.75; local 6 is done at 1. With 2 loops it
// would end at 0.
Tween::Position Tween::Locate(double local, double duration) const {
    if (loops_ >= 0 && local + kEpsilon >= duration * loops_) {
        const int64_t last = loops_ - 1;
        const bool back = loopType_ == LoopType::Yoyo && last % 2 == 1;
        return {last, back ? 0.0f : 1.0f, true};
    }
    // Not done, so duration > 0 here (endless zero-length tweens were made to play once).
    const double whole = std::floor(local / duration);
    const double within = std::clamp((local - whole * duration) / duration, 0.0, 1.0);
    const int64_t loop = static_cast<int64_t>(whole);
    const bool back = loopType_ == LoopType::Yoyo && loop % 2 == 1;
    const float fraction = static_cast<float>(within);
    return {loop, back ? 1.0f - fraction : fraction, false};
}

void Tween::SeekTo(double time) {
    if (Stopped()) {
        return;
    }
    if (!OwnerAlive()) {
        state_ = State::Killed;
        return;
    }
    if (time + kEpsilon < delay_) {
        // Before the start; only a sequence playing backwards brings a started tween back.
        if (started_ && lastTime_ + kEpsilon >= delay_) {
            ApplyProgress(0.0f);
        }
        lastTime_ = time;
        atEnd_ = false;
        return;
    }
    if (!started_) {
        // Raised before the callback, so a SetDelay made inside it is refused. Startup comes after
        // onStart_ and therefore sees what the callback changed.
        started_ = true;
        Fire(onStart_);
        if (Stopped()) {
            return;
        }
        Startup();
    }
    const double duration = Duration();
    // Locate divides by the duration, so an endless tween of zero length must become a single loop
    // first.
    if (loops_ < 0 && duration <= 0.0) {
        loops_ = 1;
    }
    const double previous = std::max(0.0, lastTime_ - delay_);
    const double local = std::max(0.0, time - delay_);
    lastTime_ = time;
    const Position now = Locate(local, duration);
    if (StepsThroughLoops() && local > previous && duration > 0.0) {
        // Reach the end of every loop passed since the last seek, so a sequence fires what
        // lies in it; a restarting loop then rewinds its content.
        const int64_t from = std::max(Locate(previous, duration).loop, now.loop - kMaxLoopSteps);
        // Going from 1.5 to 4.5 with duration 2 and Restart ends and rewinds loops 0 and 1, then
        // the code below applies 0.25 of loop 2.
        for (int64_t loop = from; loop < now.loop; ++loop) {
            const bool back = loopType_ == LoopType::Yoyo && loop % 2 == 1;
            ApplyProgress(back ? 0.0f : 1.0f);
            if (Stopped()) {
                return;
            }
            if (loopType_ == LoopType::Restart) {
                RewindContent();
            }
        }
    }
    ApplyProgress(ApplyEase(ease_, now.fraction));
    if (Stopped()) {
        return;
    }
    Fire(onUpdate_);
    if (Stopped()) {
        return;
    }
    // atEnd_ makes onComplete_ fire once per arrival; seeking back before the end arms it again.
    if (now.done && !atEnd_) {
        atEnd_ = true;
        Fire(onComplete_);
    } else if (!now.done) {
        atEnd_ = false;
    }
}

// started_ stays set, so onStart_ and Startup are not repeated on later loops, while clearing
// atEnd_ lets onComplete_ fire again.
void Tween::Rewind() {
    if (state_ != State::Active || !started_) {
        return;
    }
    if (!OwnerAlive()) {
        state_ = State::Killed;
        return;
    }
    RewindContent();
    lastTime_ = 0.0;
    atEnd_ = false;
}

void Tween::AttachTo(Tween& sequence) {
    parent_ = &sequence;
    // Play is ignored once there is a parent, so an earlier Pause has to be lifted here.
    playing_ = true;
    if (loops_ < 0) {
        Log::Warning("Tween: endless loops inside a sequence play once");
        loops_ = 1;
    }
}

}  // namespace engine
