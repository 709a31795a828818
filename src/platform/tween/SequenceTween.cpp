/*
 * Plays a timeline of tweens as one tween. Steps are only collected at first; Layout then gives
 * each a start time, once, and closes the sequence to new steps. From there the base class hands
 * eased progress to ApplyProgress, which moves the playhead, and Visit seeks each child to its own
 * local time.
 */
#include "platform/tween/SequenceTween.h"

#include "platform/core/BlockPool.h"
#include "platform/core/Log.h"
#include "platform/tween/CallbackTween.h"

#include <algorithm>

namespace engine {

SequenceTween::SequenceTween(const Object* owner) : Tween(owner, Ease::Linear) {}

bool SequenceTween::Accepts(const Tween& tween) const {
    if (laidOut_) {
        Log::Warning("Sequence: already started; step ignored");
        return false;
    }
    if (tween.started() || tween.parent() != nullptr || !tween.active()) {
        Log::Warning("Sequence: a tween that started, ended or sits in a sequence; ignored");
        return false;
    }
    // Walks up the parents: if A holds B, adding A to B is caught at B's parent. A loop of parents
    // would leave Stopped() recursing without end.
    for (const Tween* t = this; t != nullptr; t = t->parent()) {
        if (t == &tween) {
            Log::Warning("Sequence: a sequence cannot hold itself; ignored");
            return false;
        }
    }
    return true;
}

bool SequenceTween::Add(const std::shared_ptr<Tween>& tween, Place place, double time) {
    if (!tween || !Accepts(*tween)) {
        return false;
    }
    tween->AttachTo(*this);
    steps_.push_back(Step{tween, place, std::max(0.0, time)});
    return true;
}

bool SequenceTween::AddInterval(double seconds) {
    if (laidOut_) {
        Log::Warning("Sequence: already started; interval ignored");
        return false;
    }
    // A null tween marks an interval, and the time field then holds its length.
    steps_.push_back(Step{nullptr, Place::Append, std::max(0.0, seconds)});
    return true;
}

bool SequenceTween::AddCallback(std::function<void()> fn, Place place, double time) {
    return Add(std::allocate_shared<CallbackTween>(BlockAllocator<CallbackTween>(), std::move(fn)),
               place, time);
}

double SequenceTween::Duration() {
    Layout();
    return duration_;
}

// Append A (2 s), Join B (3 s), Append C (1 s) puts A and B at 0 and C at 3, for a duration of 4.
// Join follows the start of whatever step came before, an interval or an inserted tween included.
void SequenceTween::Layout() {
    if (laidOut_) {
        return;
    }
    laidOut_ = true;
    double end = 0.0;
    double last = 0.0;  // start of the previous step, where Join goes
    children_.reserve(steps_.size());
    for (Step& step : steps_) {
        // Span lays out a nested sequence, which from then on takes no more steps either.
        const double span = step.tween ? step.tween->Span() : step.time;
        double at = end;
        if (step.place == Place::Join) {
            at = last;
        } else if (step.place == Place::Insert && step.tween) {
            at = step.time;
        }
        last = at;
        end = std::max(end, at + span);
        if (step.tween) {
            children_.push_back(Child{std::move(step.tween), at, span, -1.0});
        }
    }
    // Time order; steps at the same time keep the order they were added in.
    std::stable_sort(children_.begin(), children_.end(),
                     [](const Child& a, const Child& b) { return a.at < b.at; });
    duration_ = end;
    steps_.clear();
    steps_.shrink_to_fit();
}

void SequenceTween::Startup() {
    Layout();
}

void SequenceTween::ApplyProgress(float eased) {
    // The clamp keeps eases that overshoot from pushing the playhead off the timeline.
    MovePlayhead(std::clamp(static_cast<double>(eased), 0.0, 1.0) * duration_);
}

// Returns false only when the sequence itself was stopped, for example by a child's callback; a
// child that ended alone is passed over. With at = 2 and span = 1, targets 1.5, 2.4 and 5 give the
// keys -1, 0.4 and 1. An unchanged key means no seek, so a child waiting or finished gets no
// repeated updates.
bool SequenceTween::Visit(Child& child, double target) {
    if (child.tween->state() != State::Active) {
        return true;
    }
    const double local = target - child.at;
    const double key = local < 0.0 ? -1.0 : std::min(local, child.span);
    if (key != child.key) {
        child.key = key;
        child.tween->SeekTo(key);
    }
    return !Stopped();
}

void SequenceTween::MovePlayhead(double target) {
    const bool forward = target >= playhead_;
    playhead_ = target;
    // Forward in time order, backward in reverse: overlapping steps settle as played.
    if (forward) {
        for (Child& child : children_) {
            if (!Visit(child, target)) {
                return;
            }
        }
    } else {
        for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
            if (!Visit(*it, target)) {
                return;
            }
        }
    }
}

void SequenceTween::RewindContent() {
    // Latest child first, as in a backward move. Resetting the key makes the next visit seek the
    // child again.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        it->tween->Rewind();
        it->key = -1.0;
    }
    playhead_ = 0.0;
}

}  // namespace engine
