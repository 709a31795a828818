#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

/// Math helpers with the game's conventions: Y up, Z forward, X right (a left-handed frame);
/// angles in degrees; Euler angles apply Z, then X, then Y; angles read back lie in [0, 360).
namespace engine::math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kEpsilon = 1e-6f;

/// Clamps to [lo, hi].
float Clamp(float value, float lo, float hi);
/// Clamps to [0, 1].
float Clamp01(float value);
/// Linear interpolation with t clamped to [0, 1].
float Lerp(float a, float b, float t);
/// Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
float InverseLerp(float a, float b, float value);
/// Wraps value into [0, length).
float Repeat(float value, float length);
/// Shortest signed difference from current to target, in (-180, 180].
float DeltaAngle(float current, float target);
/// Moves current towards target by at most maxDelta, never past it.
float MoveTowards(float current, float target, float maxDelta);
/// MoveTowards for angles: takes the shortest way round.
float MoveTowardsAngle(float current, float target, float maxDelta);
/// Interpolates angles the shortest way round, t clamped to [0, 1].
float LerpAngle(float a, float b, float t);
/// Wraps an angle into [0, 360).
float WrapAngle360(float degrees);
/// Wraps an angle into (-180, 180].
float WrapAngle180(float degrees);
/// Sign of value: 1 for zero and above, -1 below.
float Sign(float value);

/// Rotation from Euler angles in degrees: about Z, then X, then Y.
glm::quat Euler(const glm::vec3& degrees);
/// Euler angles in degrees of a rotation, each in [0, 360).
glm::vec3 EulerAngles(const glm::quat& rotation);
/// Rotation of `degrees` about `axis`.
glm::quat AngleAxis(float degrees, const glm::vec3& axis);
/// Rotation whose forward (Z) is `forward` and whose up is as close to `up` as possible;
/// identity for a zero forward.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));
/// Rotation taking direction `from` to direction `to`.
glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to);
/// Spherical interpolation, t clamped to [0, 1].
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);
/// Rotates `from` towards `to` by at most maxDegrees, never past it.
glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees);
/// Angle in degrees between two rotations.
float Angle(const glm::quat& a, const glm::quat& b);

/// Angle in degrees between two directions, in [0, 180].
float Angle(const glm::vec3& from, const glm::vec3& to);
/// Angle from `from` to `to` about `axis`, signed by the axis, in [-180, 180].
float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis);
/// Moves a point towards target by at most maxDistance.
glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistance);
/// Vector projected onto a plane with the given normal.
glm::vec3 ProjectOnPlane(const glm::vec3& vector, const glm::vec3& planeNormal);
/// Normalised vector, or zero for a (near) zero vector.
glm::vec3 SafeNormalize(const glm::vec3& vector);
/// Vector shortened to at most maxLength.
glm::vec3 ClampMagnitude(const glm::vec3& vector, float maxLength);

}  // namespace engine::math
