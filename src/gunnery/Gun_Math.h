#pragma once

namespace Halvard::Gearwork {

/// The arithmetic the turret traverse and the gun elevation share: angle differences, the
/// acceleration-limited rate and the ballistic launch angle. Angles in degrees.
namespace gun_math {

/// Degrees per radian, as the aiming code has always used it.
inline constexpr float kRad2Deg = 57.29578f;

/// (to - from) wrapped into (-180, 180]: the shorter way from one angle to another.
float ShortestDifference(float from, float to);

/// +1 for zero and positive values, -1 for negative ones.
float Sign(float value);

/// How an aiming motor's rate may change.
struct RateLimits {
    /// Degrees per second at rate 1.
    float speedMag = 10.0f;
    /// Seconds for the rate to change by 1 while the error is larger than the braking angle.
    float accelerationTime = 0.5f;
    /// Seconds for the rate to change by 1 while braking; also scales the braking angle.
    float decelerationTime = 0.5f;
};

/// One step of an aiming motor. `error` is the remaining angle (its sign gives the way to
/// turn, times `direction`, which is +1 for the turret and -1 for the gun, whose positive
/// pitch lowers the muzzle); `previousRate` is the rate of the last step. Returns the rate
/// for this step: it moves toward the wanted rate, which shrinks with the error inside the
/// braking angle, at the acceleration or the deceleration pace.
float NextRate(float error, float direction, float currentRate, float previousRate,
               const RateLimits& limits, float deltaTime);

/// Launch angle above the horizontal, in degrees, that lands a drag-free shell of muzzle
/// speed `speed` on a point `distance` away horizontally and `height` above the muzzle,
/// under the vertical gravity `gravityY` (negative downward): the low course, or the high
/// one when `upper`. 45 when no angle reaches the point (out of range, no horizontal
/// distance, no speed).
float BallisticAngle(float distance, float height, float speed, float gravityY, bool upper);

}  // namespace gun_math

}  // namespace Halvard::Gearwork
