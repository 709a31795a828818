/*
 * Pitches a gun towards its turret's target point, one physics step at a time. Start turns the
 * configured limits into bounds on angX, and Start_Tracking sets the gun moving. On each step
 * Elevate takes a wanted angle from Auto_Angle or Manual_Angle, turns the remaining error into a
 * rate, moves angX by it and writes the result to the transform. angX is in degrees and grows
 * downward, opposite to the wanted elevation. After Stop_Tracking the same steps bring the gun
 * back to zero pitch, and then the motion ends.
 */
#include "gunnery/Cannon_Vertical_CS.h"

#include "gunnery/Bullet_Generator_CS.h"
#include "gunnery/Gun_Math.h"
#include "gunnery/Turret_Horizontal_CS.h"
#include "platform/core/MathUtil.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/World.h"

#include <cmath>

namespace Halvard::Gearwork {

namespace {

// Back home within this many degrees, the gun stops.
constexpr float kHomeTolerance = 0.01f;

}  // namespace

void Cannon_Vertical_CS::DeclareFields(engine::FieldList<Cannon_Vertical_CS>& f) {
    using C = Cannon_Vertical_CS;
    f("Max_Elevation", &C::Max_Elevation)("Max_Depression", &C::Max_Depression)(
        "Speed_Mag", &C::Speed_Mag)("Acceleration_Time", &C::Acceleration_Time)(
        "Deceleration_Time", &C::Deceleration_Time)("Auto_Angle_Flag", &C::Auto_Angle_Flag)(
        "Upper_Course", &C::Upper_Course)("OpenFire_Angle", &C::OpenFire_Angle)(
        "Current_Rate", &C::Current_Rate)("OpenFire_Flag", &C::OpenFire_Flag)(
        "Is_Moving", &C::Is_Moving)("isTracking", &C::isTracking)("isAutoAngle", &C::isAutoAngle)(
        "angX", &C::angX)("grabity", &C::grabity)("turretBaseTransform", &C::turretBaseTransform)(
        "turretScript", &C::turretScript)("generatorScript", &C::generatorScript)(
        "currentOpenFireAngle", &C::currentOpenFireAngle)("previousRate", &C::previousRate);
    // A negative Speed_Mag would reverse the step in Elevate and drive the gun away from its
    // target.
    f.Range("Speed_Mag", 0.0, 100000.0)
        .Range("Acceleration_Time", 1e-4, 1000.0)
        .Range("Deceleration_Time", 1e-4, 1000.0);
    f.Op("Start_Tracking", &C::Start_Tracking)
        .Op("Stop_Tracking", &C::Stop_Tracking)
        .Op("TurretBroken_Linkage", &C::TurretBroken_Linkage)
        .Op("Auto_Angle", &C::Auto_Angle)
        .Op("Manual_Angle", &C::Manual_Angle);
}

void Cannon_Vertical_CS::Start() {
    if (engine::Transform* parent = transform().parent()) {
        turretBaseTransform = &parent->gameObject();
        turretScript = parent->gameObject().GetComponent<Turret_Horizontal_CS>();
    }
    generatorScript = GetComponentInChildren<Bullet_Generator_CS>();
    angX = transform().localEulerAngles().x;
    // From here on both limits are absolute angles, not amounts: starting at 0 with 15 up and 10
    // down, angX may run from -15 to 10. Running this twice would shift them again.
    Max_Elevation = angX - Max_Elevation;
    Max_Depression = angX + Max_Depression;
    if (const auto* physics = world().GetSystem<engine::PhysicsWorld>()) {
        grabity = physics->gravity().y;
    }
    currentOpenFireAngle = OpenFire_Angle;
}

void Cannon_Vertical_CS::Start_Tracking(bool flag) {
    Is_Moving = true;
    isTracking = true;
    // The ballistic solution needs both the caller's request and the gun's own setting; otherwise
    // the gun points straight at the target.
    isAutoAngle = flag && Auto_Angle_Flag;
}

void Cannon_Vertical_CS::Stop_Tracking() {
    // Is_Moving stays set on purpose: Elevate still has to bring the gun home and clears it there.
    isTracking = false;
}

void Cannon_Vertical_CS::Take_Current_Pitch() {
    const float middle = (Max_Elevation + Max_Depression) * 0.5f;
    // Picks the turn of the angle nearest the middle of the bounds, so that the clamp in Elevate
    // does not throw the gun to the wrong end. With bounds 340 and 365 the middle is 352.5, and a
    // reading of 2 becomes 362.
    angX = middle + gun_math::ShortestDifference(middle, transform().localEulerAngles().x);
}

void Cannon_Vertical_CS::TurretBroken_Linkage() {
    // Drops the gun to its lowest angle, which relies on Start having made Max_Depression
    // absolute.
    transform().SetLocalRotation(engine::math::Euler({Max_Depression, 0.0f, 0.0f}));
    world().Destroy(*this);
}

void Cannon_Vertical_CS::FixedUpdate() {
    if (Is_Moving) {
        Elevate();
    }
}

void Cannon_Vertical_CS::Elevate() {
    const float dt = time().fixedDeltaTime();
    float error = 0.0f;
    if (isTracking && turretScript) {
        const float wanted = isAutoAngle ? Auto_Angle() : Manual_Angle();
        // Wanted elevation minus the current one (angX counts downward), plus the player's
        // fine adjustment.
        error = wanted + gun_math::ShortestDifference(0.0f, angX) + turretScript->Adjust_Ang.y;
    } else {
        const float d = gun_math::ShortestDifference(angX, 0.0f);
        // Home is elevation zero, so the error is the wrapped angX: at -5, five degrees up, it is
        // -5 and the gun must come down.
        error = -d;
        if (std::fabs(d) < kHomeTolerance) {
            Is_Moving = false;
        }
    }
    const gun_math::RateLimits limits{Speed_Mag, Acceleration_Time, Deceleration_Time};
    Current_Rate = gun_math::NextRate(error, -1.0f, Current_Rate, previousRate, limits, dt);
    // The rate is a signed share of Speed_Mag: -0.5 at 20 degrees per second over 0.02 s moves
    // angX by -0.2, which raises the gun.
    angX += Current_Rate * Speed_Mag * dt;
    previousRate = Current_Rate;
    // Pressed against a bound the rate keeps its value: the motor still pushes.
    angX = engine::math::Clamp(angX, Max_Elevation, Max_Depression);
    transform().SetLocalRotation(engine::math::Euler({angX, 0.0f, 0.0f}));
    // Uses the error from before this step's movement. A target beyond the bounds keeps its error,
    // so the flag stays false there unless the miss is within tolerance.
    OpenFire_Flag = std::fabs(error) <= currentOpenFireAngle;
}

float Cannon_Vertical_CS::Auto_Angle() const {
    const glm::vec3 pivot = transform().position();
    const glm::vec3 target = turretScript ? turretScript->Target_Pos : pivot;
    const float distance = glm::length(glm::vec2(target.x - pivot.x, target.z - pivot.z));
    const float height = target.y - pivot.y;
    const float speed = generatorScript ? generatorScript->bulletVelocity : 0.0f;
    const float world = gun_math::BallisticAngle(distance, height, speed, grabity, Upper_Course);
    // The turret base's own tilt, nose up positive; the hull's roll is not allowed for.
    const engine::GameObject* base = turretBaseTransform.get();
    const glm::vec3 f = base != nullptr ? base->transform().forward() : transform().forward();
    const float basePitch = std::atan(f.y / std::sqrt(f.x * f.x + f.z * f.z)) * gun_math::kRad2Deg;
    // The gun turns relative to its base: 12 degrees wanted in the world on a base tilted up by 5
    // leaves 7.
    return world - basePitch;
}

float Cannon_Vertical_CS::Manual_Angle() const {
    const engine::GameObject* base = turretBaseTransform.get();
    const glm::vec3 target = turretScript ? turretScript->Target_Pos : transform().position();
    // Measuring in the base's own space already accounts for its tilt, so nothing is subtracted as
    // in Auto_Angle.
    const glm::vec3 local =
        base != nullptr ? base->transform().InverseTransformPoint(target) : target;
    const glm::vec3 gun = transform().localPosition();
    const float length = glm::length(local - gun);
    // A target on the gun pivot itself has no direction: the gun stays level.
    if (length <= 0.0f) {
        return 0.0f;
    }
    // The angle comes from height over distance: 3 up at a distance of 5 gives about 36.9 degrees.
    // The clamp keeps a rounding excess from making asin return NaN.
    return std::asin(engine::math::Clamp((local.y - gun.y) / length, -1.0f, 1.0f)) *
           gun_math::kRad2Deg;
}

}  // namespace Halvard::Gearwork
