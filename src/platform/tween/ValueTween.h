#pragma once

#include "platform/tween/Tween.h"

#include <cmath>
#include <functional>
#include <type_traits>
#include <utility>

namespace engine {

/// Tweens one value of type T (int, float, glm::vec3...) from what `getter` returns when the
/// tween starts to `end`, handing each step's value to `setter`. Integers are rounded.
template <class T>
class ValueTween final : public Tween {
  public:
    /// Scalars go by value, vectors by reference.
    using Param = std::conditional_t<std::is_arithmetic_v<T>, T, const T&>;
    using Getter = std::function<T()>;
    using Setter = std::function<void(Param)>;

    /// A tween of `duration` seconds bound to `owner`.
    ValueTween(const Object* owner, Getter getter, Setter setter, const T& end, float duration)
        : Tween(owner, kDefaultEase),
          getter_(std::move(getter)),
          setter_(std::move(setter)),
          start_(end),
          end_(end),
          duration_(duration > 0.0f ? duration : 0.0f) {}

    double Duration() override { return duration_; }

  protected:
    void Startup() override {
        if (getter_) {
            start_ = getter_();
        }
    }

    void ApplyProgress(float eased) override {
        if (!setter_) {
            return;
        }
        if constexpr (std::is_integral_v<T>) {
            const double from = static_cast<double>(start_);
            const double to = static_cast<double>(end_);
            setter_(static_cast<T>(std::llround(from + (to - from) * eased)));
        } else {
            // Weighted sum: exact start and end values at 0 and 1.
            setter_(start_ * (1.0f - eased) + end_ * eased);
        }
    }

  private:
    Getter getter_;
    Setter setter_;
    T start_;
    T end_;
    double duration_;
};

}  // namespace engine
