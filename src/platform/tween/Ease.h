#pragma once

namespace engine {

/// Shape of a tween's progress over time. Data files store eases as their integer values,
/// so new eases are added at the end only.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    OutElastic,
    OutBounce,
};

/// The ease a value tween uses unless told otherwise: OutQuad (fast start, gentle stop).
/// Sequences default to Linear so their children keep their own timing.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

/// Eased progress for linear progress `t`: t <= 0 gives 0 and t >= 1 gives 1 exactly; Back
/// and Elastic overshoot in between.
float ApplyEase(Ease ease, float t);

}  // namespace engine
