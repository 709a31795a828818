#pragma once

#include "platform/core/Bounds.h"

#include "platform/core/Value.h"
#include "platform/scene/FieldTraits.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <limits>
#include <string>

namespace engine {

class Collider;
class Rigidbody;

/// Number of collision layers.
inline constexpr int kLayerCount = 32;
/// The layer that default ray casts skip.
inline constexpr int kIgnoreRaycastLayer = 2;
/// Mask of every layer.
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
/// Mask of every layer except "Ignore Raycast" (layer 2).
inline constexpr uint32_t kDefaultRaycastLayers = kAllLayers & ~(1u << kIgnoreRaycastLayer);
/// A distance that means "no limit".
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

/// How AddForce and its kin interpret their vector.
enum class ForceMode {
    Force = 0,           ///< Newtons, applied over the step (mass matters).
    Impulse = 1,         ///< Newton-seconds, applied at once (mass matters).
    VelocityChange = 2,  ///< Metres per second, applied at once (mass ignored).
    Acceleration = 5,    ///< Metres per second squared over the step (mass ignored).
};

/// Axes a rigid body may not move or turn along (world axes); bit flags.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};

/// Union of constraint flags.
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
/// True when every flag of `flag` is set in `set`.
constexpr bool HasConstraint(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

/// What a ray or a sweep struck.
struct RaycastHit {
    Collider* collider = nullptr;    ///< The collider struck.
    Rigidbody* rigidbody = nullptr;  ///< Its attached rigid body, or null for a static one.
    glm::vec3 point{0.0f};           ///< World point of impact.
    glm::vec3 normal{0.0f};          ///< Surface normal at the impact, world space.
    float distance = 0.0f;           ///< Distance from the query origin along its direction.
};

/// A spring that drives a hinge toward a target angle.
struct JointSpring {
    float spring = 0.0f;          ///< Stiffness, newton-metres per radian.
    float damper = 0.0f;          ///< Damping, newton-metre-seconds per radian.
    float targetPosition = 0.0f;  ///< Target angle in degrees.
};

/// Angle limits of a hinge, in degrees.
struct JointLimits {
    float min = 0.0f;  ///< Lowest angle.
    float max = 0.0f;  ///< Highest angle.
};

/// Suspension spring of a wheel collider.
struct WheelSpring {
    float spring = 35000.0f;      ///< Newtons per metre of compression.
    float damper = 4500.0f;       ///< Newton-seconds per metre.
    float targetPosition = 0.5f;  ///< Rest point along the travel: 0 extended, 1 compressed.
};

/// Grip of a tyre as a function of slip: rises to an extremum, falls to an asymptote.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;    ///< Slip at the peak.
    float extremumValue = 1.0f;   ///< Grip (times the load) at the peak.
    float asymptoteSlip = 0.8f;   ///< Slip where the curve flattens.
    float asymptoteValue = 0.5f;  ///< Grip from there on.
    float stiffness = 1.0f;       ///< Multiplier of the whole curve.
};

/// The ground contact of a wheel collider.
struct WheelHit {
    Collider* collider = nullptr;  ///< The ground collider.
    glm::vec3 point{0.0f};         ///< Contact point, world space.
    glm::vec3 normal{0.0f};        ///< Ground normal.
    glm::vec3 forwardDir{0.0f};    ///< Rolling direction on the ground.
    glm::vec3 sidewaysDir{0.0f};   ///< Sideways direction on the ground.
    float force = 0.0f;            ///< Suspension force, newtons.
    float forwardSlip = 0.0f;      ///< Longitudinal slip (positive when spinning ahead).
    float sidewaysSlip = 0.0f;     ///< Lateral slip.
};

/// Template form of the records: objects with named numbers; missing keys keep defaults.
namespace detail {
bool ReadNamedFloats(const Value& in, const char* const* names, float* const* out, int count,
                     std::string& error);
Value WriteNamedFloats(const char* const* names, const float* const* in, int count);
}  // namespace detail

template <>
struct FieldTraits<JointSpring> {
    static Value Write(const JointSpring& v);
    static bool Read(const Value& in, JointSpring& out, FieldReadContext&, std::string& error);
};
template <>
struct FieldTraits<JointLimits> {
    static Value Write(const JointLimits& v);
    static bool Read(const Value& in, JointLimits& out, FieldReadContext&, std::string& error);
};
template <>
struct FieldTraits<WheelSpring> {
    static Value Write(const WheelSpring& v);
    static bool Read(const Value& in, WheelSpring& out, FieldReadContext&, std::string& error);
};
template <>
struct FieldTraits<WheelFrictionCurve> {
    static Value Write(const WheelFrictionCurve& v);
    static bool Read(const Value& in, WheelFrictionCurve& out, FieldReadContext&,
                     std::string& error);
};

}  // namespace engine
