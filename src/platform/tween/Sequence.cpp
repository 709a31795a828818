/*
 * Passes the building calls of a sequence handle on to the SequenceTween behind it. Each call
 * holds a shared pointer while it runs and does nothing when the tween is gone, yet still returns
 * the handle so that a chain carries on. A step that SequenceTween turns down is dropped, and the
 * chain does not show it.
 */
#include "platform/tween/Sequence.h"

#include "platform/tween/SequenceTween.h"

namespace engine {

Sequence::Sequence(const std::shared_ptr<SequenceTween>& sequence)
    : TweenHandle(std::weak_ptr<Tween>(sequence)) {}

std::shared_ptr<SequenceTween> Sequence::Get() const {
    // Only the constructor above sets the tween, so it is always a SequenceTween.
    return std::static_pointer_cast<SequenceTween>(Lock());
}

Sequence& Sequence::Append(const TweenHandle& tween) {
    if (auto s = Get()) {
        // Add turns down a null tween. The time counts only for Insert; Layout works out the other
        // places itself.
        s->Add(tween.Lock(), SequenceTween::Place::Append, 0.0);
    }
    return *this;
}

Sequence& Sequence::Join(const TweenHandle& tween) {
    if (auto s = Get()) {
        s->Add(tween.Lock(), SequenceTween::Place::Join, 0.0);
    }
    return *this;
}

Sequence& Sequence::Insert(float time, const TweenHandle& tween) {
    if (auto s = Get()) {
        s->Add(tween.Lock(), SequenceTween::Place::Insert, time);
    }
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (auto s = Get()) {
        s->AddInterval(seconds);
    }
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    if (auto s = Get()) {
        s->AddCallback(std::move(fn), SequenceTween::Place::Append, 0.0);
    }
    return *this;
}

Sequence& Sequence::InsertCallback(float time, std::function<void()> fn) {
    if (auto s = Get()) {
        s->AddCallback(std::move(fn), SequenceTween::Place::Insert, time);
    }
    return *this;
}

}  // namespace engine
