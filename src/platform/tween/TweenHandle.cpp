/*
 * Forwards each call on a handle to the tween behind it, holding a locked pointer for the length
 * of the call. Once the tween has been released the lock yields null, so setters change nothing
 * but still return the handle for chaining, and queries answer false. A tween that still exists
 * receives the call even if it has ended, so how an ended tween responds is up to Tween.
 */
#include "platform/tween/TweenHandle.h"

namespace engine {

TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (auto t = tween_.lock()) {
        t->SetDelay(seconds);
    }
    return *this;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (auto t = tween_.lock()) {
        t->SetEase(ease);
    }
    return *this;
}

TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
    if (auto t = tween_.lock()) {
        t->SetLoops(loops, type);
    }
    return *this;
}

TweenHandle& TweenHandle::SetUnscaledTime(bool unscaled) {
    if (auto t = tween_.lock()) {
        t->SetUnscaledTime(unscaled);
    }
    return *this;
}

TweenHandle& TweenHandle::OnStart(std::function<void()> fn) {
    if (auto t = tween_.lock()) {
        t->SetOnStart(std::move(fn));
    }
    return *this;
}

TweenHandle& TweenHandle::OnUpdate(std::function<void()> fn) {
    if (auto t = tween_.lock()) {
        t->SetOnUpdate(std::move(fn));
    }
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
    if (auto t = tween_.lock()) {
        t->SetOnComplete(std::move(fn));
    }
    return *this;
}

void TweenHandle::Complete() {
    // The lock keeps the tween alive while its callbacks run.
    if (auto t = tween_.lock()) {
        t->Complete();
    }
}

void TweenHandle::Kill(bool complete) {
    if (auto t = tween_.lock()) {
        if (complete) {
            t->Complete();
        } else {
            t->Kill();
        }
    }
}

void TweenHandle::Pause() {
    if (auto t = tween_.lock()) {
        t->Pause();
    }
}

void TweenHandle::Play() {
    if (auto t = tween_.lock()) {
        t->Play();
    }
}

bool TweenHandle::IsActive() const {
    // Locking once into a local covers both the null test and the query, so the tween can't be
    // released between them.
    auto t = tween_.lock();
    return t && t->active();
}

bool TweenHandle::IsPlaying() const {
    auto t = tween_.lock();
    return t && t->playing();
}

}  // namespace engine
