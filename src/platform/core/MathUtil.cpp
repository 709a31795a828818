/*
 * Scalar, angle, rotation and vector helpers without shared state. Stepping and blending of plain
 * angles go through DeltaAngle to take the shorter way round, and the functions that build
 * rotations from directions use SafeNormalize, so a near-zero vector becomes exactly zero and can
 * be tested for.
 */
#include "platform/core/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace engine::math {

float Clamp(float value, float lo, float hi) {
    return std::min(std::max(value, lo), hi);
}

float Clamp01(float value) {
    return Clamp(value, 0.0f, 1.0f);
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}

float InverseLerp(float a, float b, float value) {
    if (a == b) {
        return 0.0f;
    }
    return Clamp01((value - a) / (b - a));
}

float Repeat(float value, float length) {
    // Floor rather than truncation makes negative values wrap upwards: -30 with length 360 gives
    // -30 + 360 = 330. The clamp holds rounding errors within the bounds.
    return Clamp(value - std::floor(value / length) * length, 0.0f, length);
}

float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    // More than half a turn is shorter the other way: from 10 to 350 the difference is 340, which
    // becomes -20.
    if (delta > 180.0f) {
        delta -= 360.0f;
    }
    return delta;
}

float MoveTowards(float current, float target, float maxDelta) {
    // Snapping when within reach prevents overshoot. A negative `maxDelta` fails this test and
    // moves away from the target.
    if (std::fabs(target - current) <= maxDelta) {
        return target;
    }
    return current + Sign(target - current) * maxDelta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) {
        return target;
    }
    // The result is not wrapped: from 350 towards 10 by 15, the delta is 20 and the result is 365.
    return MoveTowards(current, current + delta, maxDelta);
}

float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float WrapAngle360(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    // fmod keeps the sign of its input, so -30 stays -30 here and becomes 330.
    if (wrapped < 0.0f) {
        wrapped += 360.0f;
    }
    // fmod of a tiny negative number plus 360 rounds to 360 in single precision.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

float WrapAngle180(float degrees) {
    const float wrapped = WrapAngle360(degrees);
    return wrapped > 180.0f ? wrapped - 360.0f : wrapped;
}

float Sign(float value) {
    return value >= 0.0f ? 1.0f : -1.0f;
}

glm::quat AngleAxis(float degrees, const glm::vec3& axis) {
    return glm::angleAxis(degrees * kDeg2Rad, SafeNormalize(axis));
}

glm::quat Euler(const glm::vec3& degrees) {
    const glm::quat qx = glm::angleAxis(degrees.x * kDeg2Rad, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(degrees.y * kDeg2Rad, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(degrees.z * kDeg2Rad, glm::vec3(0, 0, 1));
    // The rightmost factor acts first. EulerAngles assumes this order, so the two must change
    // together.
    return qy * qx * qz;
}

glm::vec3 EulerAngles(const glm::quat& rotation) {
    // For R = Ry * Rx * Rz: R[1][2] = -sin(x), R[1][0] / R[1][1] give z, R[0][2] / R[2][2] give y
    // (row, column). glm matrices are indexed [column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    const float m12 = m[2][1];
    // Rounding can push the element just past 1, where asin would return NaN.
    const float sinX = Clamp(-m12, -1.0f, 1.0f);
    float x;
    float y;
    float z;
    // Near a pitch of 90 degrees up or down, both arguments of each atan2 shrink towards zero, and
    // yaw and roll can no longer be told apart.
    if (std::fabs(sinX) < 0.9999995f) {
        x = std::asin(sinX);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the roll into the yaw.
        x = sinX > 0.0f ? kPi / 2.0f : -kPi / 2.0f;
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {WrapAngle360(x * kRad2Deg), WrapAngle360(y * kRad2Deg), WrapAngle360(z * kRad2Deg)};
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const glm::vec3 z = SafeNormalize(forward);
    if (z == glm::vec3(0.0f)) {
        return glm::quat(1, 0, 0, 0);
    }
    glm::vec3 x = glm::cross(up, z);
    // A near-zero `up` also ends here, since its cross product vanishes too.
    if (glm::dot(x, x) < kEpsilon) {
        // Forward parallel to up: pick any perpendicular right vector.
        x = glm::cross(std::fabs(z.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0), z);
    }
    x = glm::normalize(x);
    // The up axis is rebuilt from the other two, so `up` is just a hint and the three axes stay
    // perpendicular.
    const glm::vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to) {
    const glm::vec3 a = SafeNormalize(from);
    const glm::vec3 b = SafeNormalize(to);
    if (a == glm::vec3(0.0f) || b == glm::vec3(0.0f)) {
        return glm::quat(1, 0, 0, 0);
    }
    const float d = glm::dot(a, b);
    // Opposite directions have a zero cross product and so no axis. Any perpendicular one serves
    // for the half turn: X crossed with `a`, or Y when `a` lies along X.
    if (d < -0.999999f) {
        glm::vec3 axis = glm::cross(glm::vec3(1, 0, 0), a);
        if (glm::dot(axis, axis) < kEpsilon) {
            axis = glm::cross(glm::vec3(0, 1, 0), a);
        }
        return glm::angleAxis(kPi, glm::normalize(axis));
    }
    const glm::vec3 c = glm::cross(a, b);
    // With unit inputs, 1 + cos and the cross product are in the ratio of the half angle's cosine
    // and sine, so normalising gives the rotation without trigonometry.
    return glm::normalize(glm::quat(1.0f + d, c.x, c.y, c.z));
}

glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t) {
    return glm::normalize(glm::slerp(a, b, Clamp01(t)));
}

float Angle(const glm::quat& a, const glm::quat& b) {
    // A quaternion and its negative are the same rotation, hence the absolute value. The dot
    // product is the cosine of half the angle, hence the doubling below.
    const float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return d > 1.0f - kEpsilon ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
    const float angle = Angle(from, to);
    // An exact comparison works because Angle returns 0 for nearly equal rotations; it also avoids
    // dividing by zero. Otherwise 30 of 90 degrees gives a fraction of 1/3.
    if (angle == 0.0f) {
        return to;
    }
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

float Angle(const glm::vec3& from, const glm::vec3& to) {
    const float denominator = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denominator < 1e-15f) {
        return 0.0f;
    }
    const float d = Clamp(glm::dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(d) * kRad2Deg;
}

float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis) {
    const float unsignedAngle = Angle(from, to);
    // Sign(0) is 1, so parallel or exactly opposite directions give a positive angle.
    const float sign = Sign(glm::dot(axis, glm::cross(from, to)));
    return unsignedAngle * sign;
}

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistance) {
    const glm::vec3 delta = target - current;
    const float distance = glm::length(delta);
    // The zero test matters when `maxDistance` is negative, where the first test fails and the
    // division would give NaN.
    if (distance <= maxDistance || distance == 0.0f) {
        return target;
    }
    return current + delta / distance * maxDistance;
}

glm::vec3 ProjectOnPlane(const glm::vec3& vector, const glm::vec3& planeNormal) {
    const float sqrLength = glm::dot(planeNormal, planeNormal);
    if (sqrLength < 1e-15f) {
        return vector;
    }
    // Dividing by the squared length means the normal need not be unit: (3, 4, 0) with normal (0,
    // 2, 0) gives 8 / 4 = 2 and the result (3, 0, 0).
    return vector - planeNormal * (glm::dot(vector, planeNormal) / sqrLength);
}

glm::vec3 SafeNormalize(const glm::vec3& vector) {
    const float length = glm::length(vector);
    // LookRotation and FromToRotation compare the result with zero exactly, so short vectors must
    // give a true zero.
    return length > 1e-5f ? vector / length : glm::vec3(0.0f);
}

glm::vec3 ClampMagnitude(const glm::vec3& vector, float maxLength) {
    const float length = glm::length(vector);
    return length > maxLength ? vector / length * maxLength : vector;
}

}  // namespace engine::math
