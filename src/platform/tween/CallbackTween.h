#pragma once

#include "platform/tween/Tween.h"

#include <functional>
#include <utility>

namespace engine {

/// A zero-length step of a sequence that calls a function when the playhead reaches it
/// going forward.
class CallbackTween final : public Tween {
  public:
    /// Calls `fn` each time the sequence's playhead passes this point forward.
    explicit CallbackTween(std::function<void()> fn) : Tween(nullptr, Ease::Linear) {
        SetOnComplete(std::move(fn));
    }

    double Duration() override { return 0.0; }

  protected:
    void Startup() override {}
    void ApplyProgress(float eased) override { (void)eased; }
};

}  // namespace engine
