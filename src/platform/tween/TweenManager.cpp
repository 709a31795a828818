/*
 * Keeps a world's tweens in two lists and steps them once per frame. Factory calls append to
 * added_; Advance moves the entries without a parent to tweens_, steps that list by index, then
 * erases tweens that ended or joined a sequence. Callbacks may create tweens in the middle of a
 * step because those land in added_ and leave tweens_ untouched. Kill, KillAll and activeCount
 * look at both lists, so a tween counts even before its first step.
 */
#include "platform/tween/TweenManager.h"

#include "platform/core/BlockPool.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/tween/SequenceTween.h"
#include "platform/tween/ValueTween.h"

#include <algorithm>
#include <exception>

namespace engine {

TweenManager::TweenManager() = default;
TweenManager::~TweenManager() = default;

// Tweens are made steadily (pop-ups, effects): they come from the block pool, not the heap.
TweenHandle TweenManager::Add(std::shared_ptr<Tween> tween) {
    // The handle has to be built first: the move on the next line leaves `tween` null.
    TweenHandle handle{std::weak_ptr<Tween>(tween)};
    added_.push_back(std::move(tween));
    return handle;
}

TweenHandle TweenManager::Int(const Object& owner, std::function<int()> getter,
                              std::function<void(int)> setter, int end, float duration) {
    return Add(std::allocate_shared<ValueTween<int>>(BlockAllocator<ValueTween<int>>(), &owner,
                                                     std::move(getter), std::move(setter), end,
                                                     duration));
}

TweenHandle TweenManager::Float(const Object& owner, std::function<float()> getter,
                                std::function<void(float)> setter, float end, float duration) {
    return Add(std::allocate_shared<ValueTween<float>>(BlockAllocator<ValueTween<float>>(), &owner,
                                                       std::move(getter), std::move(setter), end,
                                                       duration));
}

TweenHandle TweenManager::Vec3(const Object& owner, std::function<glm::vec3()> getter,
                               std::function<void(const glm::vec3&)> setter, const glm::vec3& end,
                               float duration) {
    return Add(std::allocate_shared<ValueTween<glm::vec3>>(BlockAllocator<ValueTween<glm::vec3>>(),
                                                           &owner, std::move(getter),
                                                           std::move(setter), end, duration));
}

// The transform lives as long as its object; the tween checks its owner before each call,
// and the default owner is that object.
TweenHandle TweenManager::Move(Transform& transform, const glm::vec3& end, float duration,
                               const Object* owner) {
    // The lambdas copy this raw pointer and can't tell whether the transform still exists. A
    // caller that passes its own `owner` must therefore make sure the transform outlives that
    // owner or the tween.
    Transform* t = &transform;
    return Vec3(
        owner != nullptr ? *owner : transform.gameObject(), [t] { return t->position(); },
        [t](const glm::vec3& v) { t->SetPosition(v); }, end, duration);
}

TweenHandle TweenManager::MoveLocal(Transform& transform, const glm::vec3& end, float duration,
                                    const Object* owner) {
    Transform* t = &transform;
    return Vec3(
        owner != nullptr ? *owner : transform.gameObject(), [t] { return t->localPosition(); },
        [t](const glm::vec3& v) { t->SetLocalPosition(v); }, end, duration);
}

TweenHandle TweenManager::ScaleLocal(Transform& transform, const glm::vec3& end, float duration,
                                     const Object* owner) {
    Transform* t = &transform;
    return Vec3(
        owner != nullptr ? *owner : transform.gameObject(), [t] { return t->localScale(); },
        [t](const glm::vec3& v) { t->SetLocalScale(v); }, end, duration);
}

Sequence TweenManager::CreateSequence(const Object* owner) {
    auto sequence = std::allocate_shared<SequenceTween>(BlockAllocator<SequenceTween>(), owner);
    // Copied rather than moved, because the returned Sequence is built from the same pointer.
    added_.push_back(sequence);
    return Sequence(sequence);
}

// Visits older tweens before newer ones and tests each just before its turn, so a tween that an
// earlier `fn` ended or placed in a sequence is skipped. The local shared pointer also keeps the
// tween alive while `fn` runs its callbacks.
template <class Fn>
void TweenManager::ForEachRunning(Fn&& fn) {
    // By index and up to today's count: fn may create tweens, which land in added_.
    for (auto* list : {&tweens_, &added_}) {
        const size_t count = list->size();
        for (size_t i = 0; i < count; ++i) {
            // Copy: the list may grow (and move) while fn runs.
            std::shared_ptr<Tween> tween = (*list)[i];
            if (tween->parent() == nullptr && tween->active()) {
                fn(*tween);
            }
        }
    }
}

int TweenManager::Kill(const Object& owner, bool complete) {
    int count = 0;
    ForEachRunning([&](Tween& tween) {
        // Tweens held by a sequence aren't visited, whoever owns them: a sequence bound to `owner`
        // with three tweens inside adds 1 to the count, not 4.
        if (tween.OwnedBy(owner)) {
            complete ? tween.Complete() : tween.Kill();
            ++count;
        }
    });
    return count;
}

void TweenManager::KillAll(bool complete) {
    ForEachRunning([&](Tween& tween) { complete ? tween.Complete() : tween.Kill(); });
}

size_t TweenManager::activeCount() const {
    size_t count = 0;
    for (const auto* list : {&tweens_, &added_}) {
        count += static_cast<size_t>(std::count_if(list->begin(), list->end(), [](const auto& t) {
            return t->parent() == nullptr && t->active();
        }));
    }
    return count;
}

void TweenManager::Advance(float deltaTime, float unscaledDeltaTime) {
    // A callback that calls Advance returns here. A nested pass would append to and erase from
    // tweens_ while the outer loop still holds an index and a reference into it.
    if (stepping_) {
        return;
    }
    stepping_ = true;
    // New tweens join at the end, which keeps creation order; tweens placed in a sequence
    // are the sequence's from now on.
    for (auto& tween : added_) {
        // Entries that already have a parent are left behind, and the clear below drops the
        // manager's reference to them.
        if (tween->parent() == nullptr) {
            tweens_.push_back(std::move(tween));
        }
    }
    added_.clear();
    // By index: callbacks add tweens to added_, never to tweens_, so the count holds.
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        Tween& tween = *tweens_[i];
        // A tween already in tweens_ can still be given a parent, even by a callback earlier in
        // this loop. Stepping it here as well would advance it outside its sequence's clock.
        if (tween.parent() != nullptr) {
            continue;
        }
        // Caught per tween, so a throwing callback ends only its own tween and the rest still
        // step. An exception that escaped would also leave stepping_ true, and every later Advance
        // would return at once.
        try {
            tween.Advance(tween.unscaledTime() ? unscaledDeltaTime : deltaTime);
        } catch (const std::exception& e) {
            Log::Error("Tween: a callback threw ({}); tween killed", e.what());
            tween.Kill();
        } catch (...) {
            Log::Error("Tween: a callback threw; tween killed");
            tween.Kill();
        }
    }
    // Erasing waits until the loop is over so that indexes and references stay valid. Paused
    // tweens remain, since pausing is not one of the states.
    std::erase_if(tweens_, [](const std::shared_ptr<Tween>& t) {
        return t->parent() != nullptr || t->state() != Tween::State::Active;
    });
    stepping_ = false;
}

void TweenManager::AfterUpdate(World& world, float deltaTime) {
    Advance(deltaTime, world.time().unscaledDeltaTime());
}

TweenManager& Tweens(World& world) {
    if (auto* manager = world.GetSystem<TweenManager>()) {
        return *manager;
    }
    return world.AddSystem(std::make_unique<TweenManager>());
}

}  // namespace engine
