/*
 * Aims a turret in yaw at a point or a moving body. LateUpdate turns the player's input into a
 * mode and a target, by a ray and then a sphere sweep from the camera under the pointer;
 * FixedUpdate turns the turret toward the result while Is_Moving is set. The two halves meet in
 * Target_Pos, targetTransform with its offset, and isTracking. Switch_Mode carries each mode
 * change into those flags and on to the cannon, so whoever sets mode must call it afterwards.
 */
#include "gunnery/Turret_Horizontal_CS.h"

#include "cameras/Camera_Distance_CS.h"
#include "cameras/Gun_Camera_CS.h"
#include "combat/SimpleTurret.h"
#include "gunnery/Bullet_Generator_CS.h"
#include "gunnery/Cannon_Vertical_CS.h"
#include "gunnery/Gun_Math.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/scene/World.h"
#include "vehicle/TankProp.h"
#include "vehicle/Tank_ID_Control_CS.h"

#include <cmath>

namespace Halvard::Gearwork {

namespace {

// Designation rays and sweeps reach this far.
constexpr float kRayLength = 2048.0f;
// Depth of the far point on a ray that meets nothing.
constexpr float kFarDepth = 1024.0f;
// Below this horizontal distance the target counts as straight ahead.
constexpr float kMinHeadingDistance = 1e-15f;
// Turned back home within this many degrees, the turret stops.
constexpr float kHomeTolerance = 0.01f;
// Offset of the aim point on a body caught by the sphere sweep.
constexpr glm::vec3 kSweepOffset{0.0f, 0.5f, 0.0f};

// The top object of an object's tree.
const engine::GameObject& RootOf(const engine::GameObject& object) {
    const engine::Transform* t = &object.transform();
    while (t->parent() != nullptr) {
        t = t->parent();
    }
    return t->gameObject();
}

// Left and bottom edges in, right and top edges out.
bool InRect(const glm::vec4& r, const glm::vec2& p) {
    // The rectangle is x, y, width, height. Being half-open, it gives a pointer on an edge shared
    // by two views to one of them only.
    return p.x >= r.x && p.x < r.x + r.z && p.y >= r.y && p.y < r.y + r.w;
}

}  // namespace

void Turret_Horizontal_CS::DeclareFields(engine::FieldList<Turret_Horizontal_CS>& f) {
    using T = Turret_Horizontal_CS;
    f("Limit_Flag", &T::Limit_Flag)("Max_Right", &T::Max_Right)("Max_Left", &T::Max_Left)(
        "Speed_Mag", &T::Speed_Mag)("Acceleration_Time", &T::Acceleration_Time)(
        "Deceleration_Time", &T::Deceleration_Time)("OpenFire_Angle", &T::OpenFire_Angle)(
        "Aiming_Sensibility", &T::Aiming_Sensibility)("Target_Pos", &T::Target_Pos)(
        "Adjust_Ang", &T::Adjust_Ang)("Current_Rate", &T::Current_Rate)(
        "OpenFire_Flag", &T::OpenFire_Flag)("Is_Moving", &T::Is_Moving)(
        "isTracking", &T::isTracking)("angY", &T::angY)("targetTransform", &T::targetTransform)(
        "targetRigidbody", &T::targetRigidbody)("targetOffset", &T::targetOffset)(
        "parentTransform", &T::parentTransform)("rootTransform", &T::rootTransform)(
        "cannonScript", &T::cannonScript)("gunCamScript", &T::gunCamScript)(
        "generatorScript", &T::generatorScript)("generatorTransform", &T::generatorTransform)(
        "gunCamera", &T::gunCamera)("mode", &T::mode)("layerMask", &T::layerMask)(
        "autoLead", &T::autoLead)("currentOpenFireAngle", &T::currentOpenFireAngle)(
        "isPlayer", &T::isPlayer)("currentCam", &T::currentCam)(
        "spherecastRadius", &T::spherecastRadius)("previousRate", &T::previousRate);
    // The lower bounds on the times matter: NextRate divides the step by one of them to get the
    // largest rate change.
    f.Range("Speed_Mag", 0.0, 100000.0)
        .Range("Acceleration_Time", 1e-4, 1000.0)
        .Range("Deceleration_Time", 1e-4, 1000.0);
    f.Op("Switch_Mode", &T::Switch_Mode)
        .Op("Cast_Ray_Lock", &T::Cast_Ray_Lock)
        .Op("Cast_Ray_Sphere_Free", &T::Cast_Ray_Sphere_Free)
        .Op("Designate", &T::Designate);
}

void Turret_Horizontal_CS::Start() {
    if (engine::Transform* parent = transform().parent()) {
        parentTransform = &parent->gameObject();
    }
    angY = transform().localEulerAngles().y;
    // The limits arrive as spans from the initial yaw and become absolute yaws: from yaw 10 with
    // 90 on each side they become 100 and -80. Running this twice would add the yaw again.
    Max_Right = angY + Max_Right;
    Max_Left = angY - Max_Left;
    cannonScript = GetComponentInChildren<Cannon_Vertical_CS>();
    generatorScript = GetComponentInChildren<Bullet_Generator_CS>();
    if (generatorScript) {
        generatorTransform = &generatorScript->gameObject();
    }
    engine::GameObject& root = transform().root().gameObject();
    rootTransform = &root;
    const auto* top = root.GetComponent<Tank_ID_Control_CS>();
    isPlayer = top != nullptr && top->isPlayer;
    // The return comes after the limits, the child scripts and isPlayer are set; what follows,
    // including the open-fire threshold and the gun camera, is skipped.
    if (top == nullptr || !top->Stored_TankProp || !top->Stored_TankProp->mainCamScript) {
        engine::Log::Warning("topScript.Stored_TankProp.mainCamScript == null");
        return;
    }
    currentOpenFireAngle = OpenFire_Angle;
    // The gun camera sits below the turret; the turret takes it for designation and for the
    // space bar's gun view.
    if (!gunCamScript) {
        gunCamScript = GetComponentInChildren<Gun_Camera_CS>();
    }
    if (gunCamScript) {
        gunCamera = gunCamScript->Gun_Camera;
    }
    // Only the player's turret looks up the combat turret, so TakeOverFromCombatTurret returns at
    // once on other tanks.
    if (isPlayer) {
        combatTurret_ = root.GetComponentInChildren<SimpleTurret>();
    }
}

void Turret_Horizontal_CS::LateUpdate() {
    if (isPlayer) {
        GameInput();
    }
}

void Turret_Horizontal_CS::FixedUpdate() {
    if (Is_Moving) {
        Auto_Turn();
    }
}

// The branches are exclusive and ordered: one frame handles one action. While Space is held the
// mouse shifts Adjust_Ang instead of moving the free aim, and releasing it clears the shift.
void Turret_Horizontal_CS::GameInput() {
    const engine::Input* input = world().GetSystem<engine::Input>();
    if (input == nullptr) {
        return;
    }
    const glm::vec2 pointer = input->mousePosition();
    if (input->GetKeyDown(engine::Key::Z)) {
        if (mode >= 0 && mode <= 2) {
            // The Z key steps 0 to 1, 1 to 0 and 2 to 1, so a lock falls back to free aiming first
            // and the next press sends the turret home.
            static constexpr int kNext[3] = {1, 0, 1};
            mode = kNext[mode];
        }
        Switch_Mode();
    } else if (input->GetKeyDown(engine::Key::G)) {
        Designate(pointer);
    } else if (input->GetKeyDown(engine::Key::Space)) {
        if (gunCamScript) {
            gunCamScript->Auto_Switch(2);
        }
    } else if (input->GetKey(engine::Key::Space)) {
        Adjust_Ang.x += input->GetAxis("Mouse X") * Aiming_Sensibility;
        Adjust_Ang.y += input->GetAxis("Mouse Y") * Aiming_Sensibility;
    } else if (input->GetKeyUp(engine::Key::Space)) {
        if (gunCamScript) {
            gunCamScript->Auto_Switch(0);
        }
        Adjust_Ang = glm::vec3(0.0f);
    } else if (mode == 1) {
        Cast_Ray_Sphere_Free(pointer);
    }
}

// Mode 0 returns the turret and gun home, 1 follows the pointer and 2 holds a lock. Other values
// change nothing.
void Turret_Horizontal_CS::Switch_Mode() {
    switch (mode) {
        case 0:
            targetTransform = nullptr;
            // Is_Moving is left as it is, because Auto_Turn must go on running to bring the turret
            // home; it clears the flag itself on arrival.
            isTracking = false;
            if (cannonScript) {
                cannonScript->Stop_Tracking();
            }
            break;
        case 1:
            targetTransform = nullptr;
            isTracking = true;
            if (cannonScript) {
                cannonScript->Start_Tracking(false);
            }
            Is_Moving = true;
            TakeOverFromCombatTurret();
            break;
        case 2:
            // A new lock starts without the manual shift that was added for an earlier target.
            Adjust_Ang = glm::vec3(0.0f);
            isTracking = true;
            if (cannonScript) {
                cannonScript->Start_Tracking(true);
            }
            Is_Moving = true;
            TakeOverFromCombatTurret();
            break;
        default:
            break;
    }
}

void Turret_Horizontal_CS::TakeOverFromCombatTurret() {
    if (!combatTurret_ || !combatTurret_->isAming) {
        return;
    }
    combatTurret_->StopAim();
    // Carry on from where the combat turret left the turret and the gun: the reading nearest
    // the middle of the limits (or the last yaw), so that the traverse does not jump.
    const float middle = Limit_Flag ? (Max_Left + Max_Right) * 0.5f : angY;
    // Local Euler angles may come back a full turn away from angY: with the middle at 0, a reading
    // of 350 becomes -10, which stays within limits of -90 and 90.
    angY = middle + gun_math::ShortestDifference(middle, transform().localEulerAngles().y);
    if (cannonScript) {
        cannonScript->Take_Current_Pitch();
    }
}

void Turret_Horizontal_CS::Designate(const glm::vec2& p) {
    Cast_Ray_Lock(p);
    StartRoutine(Send_Target_Pos());
}

// Sets currentCam and ray, which the casts and FarPoint read, so it has to run before them. The
// gun camera is used only while it is active and the pointer lies in its view; otherwise the main
// camera is. Returns false when there is neither.
bool Turret_Horizontal_CS::AimRay(const glm::vec2& p) {
    lastPointer_ = p;
    engine::Camera* cam = gunCamera.get();
    if (cam == nullptr || !cam->isActiveAndEnabled() || !InRect(cam->pixelRect(), p)) {
        cam = engine::Camera::Main(world());
    }
    currentCam = cam;
    if (cam == nullptr) {
        return false;
    }
    ray = cam->ScreenPointToRay(p);
    return true;
}

glm::vec3 Turret_Horizontal_CS::FarPoint(const glm::vec2& p) const {
    const engine::Camera* cam = currentCam.get();
    return cam != nullptr ? cam->ScreenToWorldPoint({p.x, p.y, kFarDepth})
                          : ray.GetPoint(kFarDepth);
}

bool Turret_Horizontal_CS::IsOwnTank(const engine::GameObject& object) const {
    const engine::GameObject* root = rootTransform.get();
    return root != nullptr && &RootOf(object) == root;
}

// Tries an exact ray first. The player's own tank cancels the aiming, a rigidbody is locked at the
// point struck, and anything else leaves a fixed point in Target_Pos for the sphere sweep to
// improve on.
void Turret_Horizontal_CS::Cast_Ray_Lock(const glm::vec2& p) {
    auto* physics = world().GetSystem<engine::PhysicsWorld>();
    if (physics == nullptr || !AimRay(p)) {
        return;
    }
    engine::RaycastHit hit;
    if (physics->Raycast(ray.origin, ray.direction, hit, kRayLength, layerMask)) {
        engine::GameObject& struck = hit.collider->gameObject();
        if (IsOwnTank(struck)) {
            targetTransform = nullptr;
            mode = 0;
            Switch_Mode();
            return;
        }
        if (hit.rigidbody != nullptr) {
            const engine::Transform& t = struck.transform();
            targetTransform = &struck;
            targetOffset = t.InverseTransformPoint(hit.point);
            // Back to unscaled units: the offset is applied along the target's unit axes.
            if (t.localScale() != glm::vec3(1.0f)) {
                // InverseTransformPoint divides by the scale: on a target scaled by 2, a point 1
                // unit off the origin reads 0.5, and this makes it 1 again.
                targetOffset *= t.localScale();
            }
            targetRigidbody = hit.rigidbody;
            mode = 2;
            Switch_Mode();
            return;
        }
        targetTransform = nullptr;
        Target_Pos = hit.point;
    } else {
        targetTransform = nullptr;
        Target_Pos = FarPoint(p);
    }
    Cast_Ray_Sphere_Lock();
}

// Returns the first acceptable hit in the order SphereCastAll filled hits_, passing over the own
// tank, trees tagged "Finish" and colliders without a rigidbody. The pointer refers into hits_, so
// it must be used before the next sweep.
const engine::RaycastHit* Turret_Horizontal_CS::FirstSweepBody() {
    auto* physics = world().GetSystem<engine::PhysicsWorld>();
    if (physics == nullptr) {
        return nullptr;
    }
    physics->SphereCastAll(ray.origin, spherecastRadius, ray.direction, kRayLength, layerMask,
                           hits_);
    for (const engine::RaycastHit& hit : hits_) {
        const engine::GameObject& root = hit.collider->transform().root().gameObject();
        if (IsOwnTank(root) || root.CompareTag("Finish") || hit.rigidbody == nullptr) {
            continue;
        }
        return &hit;
    }
    return nullptr;
}

void Turret_Horizontal_CS::Cast_Ray_Sphere_Lock() {
    if (const engine::RaycastHit* hit = FirstSweepBody()) {
        targetTransform = &hit->rigidbody->gameObject();
        targetOffset = kSweepOffset;
        targetRigidbody = hit->rigidbody;
    }
    // Without a body near the ray the turret locks on the point already in Target_Pos.
    mode = 2;
    Switch_Mode();
}

// Runs each frame of free aiming. Near a body it follows that body, and otherwise the point under
// the pointer; mode and the tracking flags stay as they are.
void Turret_Horizontal_CS::Cast_Ray_Sphere_Free(const glm::vec2& p) {
    if (!AimRay(p)) {
        return;
    }
    if (const engine::RaycastHit* hit = FirstSweepBody()) {
        targetTransform = &hit->rigidbody->gameObject();
        targetOffset = kSweepOffset;
        return;
    }
    Cast_Ray_Free();
}

void Turret_Horizontal_CS::Cast_Ray_Free() {
    targetTransform = nullptr;
    auto* physics = world().GetSystem<engine::PhysicsWorld>();
    engine::RaycastHit hit;
    if (physics != nullptr &&
        physics->Raycast(ray.origin, ray.direction, hit, kRayLength, layerMask) &&
        !IsOwnTank(hit.collider->gameObject())) {
        Target_Pos = hit.point;
    } else {
        Target_Pos = FarPoint(lastPointer_);
    }
}

// One physics step: find the remaining yaw error, let NextRate limit the change of rate, integrate
// the rate into angY and write the rotation from it. angY is the authority here; the transform's
// own yaw is not read back.
void Turret_Horizontal_CS::Auto_Turn() {
    const float dt = time().fixedDeltaTime();
    float error = 0.0f;
    if (isTracking) {
        if (const engine::GameObject* target = targetTransform.get()) {
            const engine::Transform& t = target->transform();
            // The target point is rebuilt each step from the body's present pose, so it moves and
            // turns with the body and an earlier lead does not pile up.
            Target_Pos = t.position() + t.forward() * targetOffset.z + t.right() * targetOffset.x +
                         t.up() * targetOffset.y;
            if (targetRigidbody && autoLead) {
                Calculate_Lead();
            }
        }
        // The heading of the target seen from the muzzle, in the parent's frame.
        const engine::GameObject* parent = parentTransform.get();
        // Measuring from the muzzle takes in a generator set off from the turret's axis; without a
        // generator the turret's own position serves.
        const glm::vec3 muzzle = generatorTransform ? generatorTransform->transform().position()
                                                    : transform().position();
        const glm::vec3 m =
            parent != nullptr ? parent->transform().InverseTransformPoint(muzzle) : muzzle;
        const glm::vec3 t =
            parent != nullptr ? parent->transform().InverseTransformPoint(Target_Pos) : Target_Pos;
        const float dx = t.x - m.x;
        const float dz = t.z - m.z;
        const float flat = std::sqrt(dx * dx + dz * dz);
        float heading = 0.0f;
        if (flat >= kMinHeadingDistance) {
            // The arccosine gives only 0 to 180, so the sign of dx picks the side: dx -1 and dz 0
            // give -90. The clamp keeps rounding from pushing the ratio outside the function's
            // domain.
            heading = std::acos(engine::math::Clamp(dz / flat, -1.0f, 1.0f)) * gun_math::kRad2Deg *
                      gun_math::Sign(dx);
        }
        // With limits the difference is not wrapped, so the turret takes the way through its
        // allowed arc: from -170 to 170 it turns 340 degrees right, where a free turret turns 20
        // left.
        error = Limit_Flag ? heading - angY : gun_math::ShortestDifference(angY, heading);
        error += Adjust_Ang.x;
    } else {
        // Home is yaw 0 in the parent's frame, whatever yaw the turret started with.
        error = gun_math::ShortestDifference(angY, 0.0f);
        if (std::fabs(error) < kHomeTolerance) {
            Is_Moving = false;
        }
    }
    const gun_math::RateLimits limits{Speed_Mag, Acceleration_Time, Deceleration_Time};
    // With Speed_Mag 10, Acceleration_Time 0.5, a step of 0.02 s and a large error, a resting
    // turret reaches rate 0.02 / 0.5 = 0.04 and turns 0.04 * 10 * 0.02 = 0.008 degrees.
    Current_Rate = gun_math::NextRate(error, 1.0f, Current_Rate, previousRate, limits, dt);
    // Stored before the limit check, so a stop at a limit zeroes Current_Rate but not this value,
    // from which the next step takes its braking angle.
    previousRate = Current_Rate;
    angY += Current_Rate * Speed_Mag * dt;
    if (Limit_Flag) {
        angY = engine::math::Clamp(angY, Max_Left, Max_Right);
        if (angY <= Max_Left || angY >= Max_Right) {
            Current_Rate = 0.0f;
        }
    }
    transform().SetLocalRotation(engine::math::Euler({0.0f, angY, 0.0f}));
    // The error is the one found before this step's turn.
    OpenFire_Flag = std::fabs(error) <= currentOpenFireAngle;
}

void Turret_Horizontal_CS::Calculate_Lead() {
    const float speed = generatorScript ? generatorScript->bulletVelocity : 0.0f;
    // A gun with no muzzle speed has no flight time to lead by.
    if (speed <= 0.0f) {
        return;
    }
    const float distance =
        glm::distance(transform().position(), targetTransform->transform().position());
    // First-order lead: the flight time is the present distance over the muzzle speed. At distance
    // 500 and speed 1000, a target moving at 10 is led by 5. Auto_Turn has checked both target
    // references before the call.
    Target_Pos += targetRigidbody->velocity() * (distance / speed);
}

engine::Routine Turret_Horizontal_CS::Send_Target_Pos() {
    co_await engine::NextFixedStep{};
    // After a designation that ended in mode 0, the aiming point is set 100 units ahead of the
    // turret, so it no longer marks the old target.
    if (!isTracking) {
        Target_Pos = transform().position() + transform().forward() * 100.0f;
    }
}

}  // namespace Halvard::Gearwork
