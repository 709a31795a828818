#include "gunnery/Gun_Math.h"

#include "platform/core/MathUtil.h"

#include <cmath>

namespace Halvard::Gearwork::gun_math {

float ShortestDifference(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d < 0.0f) {
        d += 360.0f;
    }
    return d > 180.0f ? d - 360.0f : d;
}

float Sign(float value) {
    return value < 0.0f ? -1.0f : 1.0f;
}

float NextRate(float error, float direction, float currentRate, float previousRate,
               const RateLimits& limits, float deltaTime) {
    const float a = std::fabs(error);
    const float s = Sign(error);
    // The angle the motor would cover braking from its last rate.
    const float braking = limits.decelerationTime * std::fabs(limits.speedMag * previousRate);
    const float wanted =
        direction * s *
        engine::math::Clamp(a / (limits.speedMag * deltaTime + braking), 0.0f, 1.0f);
    const float pace = a > braking ? limits.accelerationTime : limits.decelerationTime;
    return engine::math::MoveTowards(currentRate, wanted, deltaTime / pace);
}

float BallisticAngle(float distance, float height, float speed, float gravityY, bool upper) {
    // The launch slope u = tan(angle) solves k u^2 + D u + (k - h) = 0 with
    // k = D^2 g / (2 v^2), negative under downward gravity.
    const float k = distance * distance * gravityY / (2.0f * speed * speed);
    const float ratio = distance / k;
    const float q = 0.25f * ratio * ratio - (k - height) / k;
    if (!(q >= 0.0f)) {
        return 45.0f;  // no real root (or not a number): out of reach
    }
    const float root = std::sqrt(q);
    const float u = upper ? -0.5f * ratio + root : -0.5f * ratio - root;
    return std::atan(u) * kRad2Deg;
}

}  // namespace Halvard::Gearwork::gun_math
