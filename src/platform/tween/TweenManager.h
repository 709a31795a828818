#pragma once

#include "platform/scene/WorldSystem.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TweenHandle.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Object;
class Transform;

/// Runs a world's tweens: each frame, after Update and the routines, every tween advances by
/// the frame's game time (or real time if it asked for unscaled time), in creation order.
/// A tween is bound to an owner object and stops silently (no setter, no callbacks) once the
/// owner is destroyed. A tween starts on its first step after creation; tweens created while
/// tweens step (from a callback) take their first step next frame. Callbacks may create,
/// complete or kill tweens. Value tweens ease with kDefaultEase (OutQuad) unless told.
class TweenManager final : public WorldSystem {
  public:
    TweenManager();
    ~TweenManager() override;

    /// Tweens an int from `getter()` (read at the start) to `end`; each step sets the
    /// rounded value.
    TweenHandle Int(const Object& owner, std::function<int()> getter,
                    std::function<void(int)> setter, int end, float duration);
    /// Tweens a float from `getter()` (read at the start) to `end`.
    TweenHandle Float(const Object& owner, std::function<float()> getter,
                      std::function<void(float)> setter, float end, float duration);
    /// Tweens a vector from `getter()` (read at the start) to `end`.
    TweenHandle Vec3(const Object& owner, std::function<glm::vec3()> getter,
                     std::function<void(const glm::vec3&)> setter, const glm::vec3& end,
                     float duration);
    /// Moves a transform's world position to `end`; bound to `owner`, else to its object.
    TweenHandle Move(Transform& transform, const glm::vec3& end, float duration,
                     const Object* owner = nullptr);
    /// Moves a transform's local position to `end`; bound like Move.
    TweenHandle MoveLocal(Transform& transform, const glm::vec3& end, float duration,
                          const Object* owner = nullptr);
    /// Scales a transform's local scale to `end`; bound like Move.
    TweenHandle ScaleLocal(Transform& transform, const glm::vec3& end, float duration,
                           const Object* owner = nullptr);
    /// A new empty sequence, bound to `owner` unless null.
    Sequence CreateSequence(const Object* owner = nullptr);

    /// Ends every running top-level tween bound to `owner` (silently, or completed);
    /// returns how many.
    int Kill(const Object& owner, bool complete = false);
    /// Ends every running top-level tween.
    void KillAll(bool complete = false);
    /// Number of top-level tweens not yet ended.
    size_t activeCount() const;

    /// Steps every tween: `deltaTime` of game time, `unscaledDeltaTime` of real time.
    void Advance(float deltaTime, float unscaledDeltaTime);
    /// The frame hook: Advance with the frame's scaled and real times.
    void AfterUpdate(World& world, float deltaTime) override;

  private:
    TweenHandle Add(std::shared_ptr<Tween> tween);
    template <class Fn>
    void ForEachRunning(Fn&& fn);

    std::vector<std::shared_ptr<Tween>> tweens_;  // top-level, in creation order
    std::vector<std::shared_ptr<Tween>> added_;   // created since the last step
    bool stepping_ = false;
};

/// The world's tween manager, added on first use. Call it from components (or at set-up),
/// not from another system's frame hook.
TweenManager& Tweens(World& world);

}  // namespace engine
