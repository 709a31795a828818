#include "ai/AIGunner.h"

#include "ai/AI.h"
#include "combat/Armor.h"
#include "combat/SimpleCannon.h"
#include "combat/SimpleTank.h"
#include "combat/SimpleTankController.h"
#include "combat/SimpleTankStatus.h"
#include "combat/SimpleTurret.h"
#include "platform/core/Random.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Time.h"
#include "platform/scene/World.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kDegrees = 57.29578f;
// Below this speed (units per second) the tank holds still.
constexpr float kStillSpeed = 1.0f;
// Heights of the eyes above the hull's origin, and of the point looked at on the target.
const glm::vec3 kEye(0.0f, 1.5f, 0.0f);
const glm::vec3 kTargetHeight(0.0f, 1.0f, 0.0f);
// Cover: points on rings round the tank, the obstacle within this distance of the point,
// and how close counts as there.
constexpr int kCoverRings = 3;
constexpr int kCoverBearings = 16;
constexpr float kCoverObstacleReach = 15.0f;
constexpr float kCoverArrived = 2.5f;
// Beyond this bearing (degrees) the cover point lies behind: the tank backs up to it.
constexpr float kReverseAngle = 110.0f;
constexpr float kStraightAngle = 5.0f;
// Shells glance off plates struck at more than 50 degrees; a plate aimed at is struck no
// lower than this above the hull's origin.
const float kGlanceCosine = std::cos(50.0f / kDegrees);
constexpr float kPlateLift = 0.3f;
// A gun laid within this many degrees of the aim point fires when it is ready.
constexpr float kLaidAngle = 1.5f;
// Driving to cover: top speed (units per second), the speed per unit of distance left, and
// the throttle per unit per second of speed missing.
constexpr float kCoverSpeed = 8.0f;
constexpr float kCoverSlowing = 0.6f;
constexpr float kSpeedGain = 0.4f;
// A foe whose gun points within this many degrees of the tank has it under fire.
constexpr float kThreatAngle = 15.0f;
// Cover that could be held for less than this many seconds is not sought.
constexpr float kLeastCoverTime = 1.0f;
// A cover point must hide the hull this far to either side of its centre, too.
constexpr float kCoverHalfWidth = 2.5f;

float Horizontal(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

}  // namespace

void AIGunner::DeclareFields(engine::FieldList<AIGunner>& f) {
    f("ai", &AIGunner::ai)("aimPoint", &AIGunner::aimPoint)(
        "targetInSight", &AIGunner::targetInSight)("seenTime", &AIGunner::seenTime)(
        "stillTime", &AIGunner::stillTime)("aimError", &AIGunner::aimError)(
        "aimingAtPlate", &AIGunner::aimingAtPlate)("inCover", &AIGunner::inCover)(
        "coverPoint", &AIGunner::coverPoint);
}

void AIGunner::Start() {
    hits_.reserve(64);
    plates_.reserve(16);
    if (ai && ai->simpleTurret) {
        ai->simpleTurret->turretSpeed *= preset.turretSpeedScale;
    }
    if (ai && ai->tankController && ai->tankController->cannon) {
        wasReloaded_ = ai->tankController->cannon->isReloaded;
    }
}

engine::GameObject& AIGunner::AimAt(engine::GameObject& target) {
    if (!aimPoint) {
        aimPoint = &world().CreateObject("AIAimPoint");
    }
    DrawAim(target);
    PlaceAimPoint(target);
    return *aimPoint;
}

bool AIGunner::MayFire() const {
    return (!preset.lineOfSight || targetInSight) && seenTime >= preset.reactionTime && !inCover;
}

bool AIGunner::LaidOn(float degrees) const {
    const SimpleTurret* turret = ai ? ai->simpleTurret.get() : nullptr;
    if (turret == nullptr || !turret->bulletGenerator || !aimPoint) {
        return false;
    }
    const engine::Transform& muzzle = turret->bulletGenerator->transform();
    const glm::vec3 line = aimPoint->transform().position() - muzzle.position();
    const float length = glm::length(line);
    return length > 1e-3f &&
           glm::dot(muzzle.forward(), line / length) >= std::cos(degrees / kDegrees);
}

bool AIGunner::Clear(const glm::vec3& from, const glm::vec3& to, const engine::Transform* ignore) {
    float distance = 0.0f;
    return !Blocked(from, to, ignore, distance);
}

bool AIGunner::Blocked(const glm::vec3& from, const glm::vec3& to, const engine::Transform* ignore,
                       float& distance) {
    engine::PhysicsWorld* physics = world().GetSystem<engine::PhysicsWorld>();
    const glm::vec3 line = to - from;
    const float length = glm::length(line);
    if (physics == nullptr || length < 1e-3f) {
        return false;
    }
    physics->RaycastAll(from, line / length, hits_, length);
    const engine::Transform& own = transform().root();
    for (const engine::RaycastHit& hit : hits_) {
        // Tanks, shells and blown-off turrets move: only the map itself hides anything.
        if (hit.collider == nullptr || hit.rigidbody != nullptr) {
            continue;
        }
        const engine::Transform& root = hit.collider->transform().root();
        if (&root != &own && &root != ignore) {
            distance = hit.distance;
            return true;
        }
    }
    return false;
}

bool AIGunner::FindCover(const glm::vec3& foe, const engine::Transform* foeRoot, glm::vec3& out) {
    if (!ai || !ai->mainBody) {
        return false;
    }
    engine::NavigationSystem* navigation = world().GetSystem<engine::NavigationSystem>();
    const engine::NavMesh* mesh = navigation != nullptr ? navigation->activeMesh() : nullptr;
    engine::PhysicsWorld* physics = world().GetSystem<engine::PhysicsWorld>();
    if (physics == nullptr) {
        return false;
    }
    const glm::vec3 here = ai->mainBody->transform().position();
    const glm::vec3 eye = foe + kEye;
    float best = preset.coverRadius * 2.0f;
    bool found = false;
    for (int ring = 1; ring <= kCoverRings; ++ring) {
        const float radius = preset.coverRadius * static_cast<float>(ring) / kCoverRings;
        for (int bearing = 0; bearing < kCoverBearings; ++bearing) {
            const float angle = 6.2831853f * static_cast<float>(bearing) / kCoverBearings;
            glm::vec3 point = here + glm::vec3(std::sin(angle), 0.0f, std::cos(angle)) * radius;
            if (mesh != nullptr && !mesh->SamplePosition(point, 3.0f, point)) {
                continue;
            }
            // The hull's top seen over the ground there (the mesh lies on the ground).
            const glm::vec3 seen = point + kEye;
            glm::vec3 across = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), seen - eye);
            across = glm::length(across) > 1e-3f ? glm::normalize(across) * kCoverHalfWidth
                                                 : glm::vec3(0.0f);
            bool hidden = true;
            for (const glm::vec3& spot : {seen, seen + across, seen - across}) {
                float distance = 0.0f;
                if (!Blocked(eye, spot, foeRoot, distance) ||
                    glm::distance(eye, spot) - distance > kCoverObstacleReach) {
                    hidden = false;
                    break;
                }
            }
            if (!hidden) {
                continue;
            }
            const float distance = Horizontal(point, here);
            if (distance < best) {
                best = distance;
                out = point;
                found = true;
            }
        }
    }
    return found;
}

void AIGunner::DrawAim(engine::GameObject& target) {
    const float turn = random().Range(0.0f, 6.2831853f);
    errorDirection_ = {std::cos(turn), std::sin(turn)};
    errorShare_ = random().Range(0.5f, 1.0f);
    aimingAtPlate = false;
    plate_ = nullptr;
    if (preset.weakPlateChance <= 0.0f || random().Value() >= preset.weakPlateChance) {
        return;
    }
    // The plate that is thinnest along the line from this tank, of those it meets at less
    // than the angle where shells glance off.
    const glm::vec3 centre = target.transform().position();
    const glm::vec3 here = transform().position();
    const glm::vec2 toHere = glm::vec2(here.x - centre.x, here.z - centre.z);
    if (glm::length(toHere) < 1e-3f) {
        return;
    }
    plates_.clear();
    target.transform().root().gameObject().GetComponentsInChildren(plates_);
    const Armor* weakest = nullptr;
    float weakestThickness = 0.0f;
    for (const Armor* plate : plates_) {
        const glm::vec3 out = plate->transform().position() - centre;
        const glm::vec2 facing(out.x, out.z);
        if (glm::length(facing) < 1e-3f) {
            continue;  // the roof and the floor
        }
        const float cosine = glm::dot(glm::normalize(facing), glm::normalize(toHere));
        if (cosine < kGlanceCosine) {
            continue;
        }
        const float thickness = plate->thickNess / cosine;
        if (weakest == nullptr || thickness < weakestThickness) {
            weakest = plate;
            weakestThickness = thickness;
        }
    }
    if (weakest != nullptr) {
        plate_ = &weakest->gameObject();
        aimingAtPlate = true;
    }
}

void AIGunner::PlaceAimPoint(engine::GameObject& target) {
    if (!aimPoint) {
        return;
    }
    glm::vec3 base = target.transform().position();
    if (plate_) {
        // A low plate (a track guard) is struck a little higher, clear of the ground.
        const glm::vec3 plate = plate_->transform().position();
        base = glm::vec3(plate.x, std::max(plate.y, base.y + kPlateLift), plate.z);
    }
    const glm::vec3 from = transform().position() + kEye;
    glm::vec3 line = base - from;
    const float distance = glm::length(line);
    glm::vec3 offset(0.0f);
    if (distance > 1e-3f && aimError > 0.0f) {
        line /= distance;
        glm::vec3 across = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), line);
        across = glm::length(across) > 1e-3f ? glm::normalize(across) : glm::vec3(1.0f, 0.0f, 0.0f);
        const glm::vec3 up = glm::cross(line, across);
        offset = (across * errorDirection_.x + up * errorDirection_.y) * distance *
                 std::tan(aimError / kDegrees) * errorShare_;
    }
    aimPoint->transform().SetPosition(base + offset);
}

void AIGunner::Update() {
    AI* brain = ai.get();
    if (brain == nullptr) {
        return;
    }
    const float deltaTime = time().deltaTime();
    const float ownSpeed = brain->simpleTank ? std::sqrt(brain->simpleTank->tankSpeed) : 0.0f;
    stillTime = ownSpeed < kStillSpeed ? stillTime + deltaTime : 0.0f;
    const bool fighting = (brain->aiState == AIState::Chase || brain->aiState == AIState::Mad) &&
                          brain->currentEnemyStatus && brain->target && brain->mainBody;
    if (!fighting) {
        targetInSight = false;
        seenTime = 0.0f;
        inCover = false;
        lastTarget_ = nullptr;
        return;
    }
    engine::GameObject& target = *brain->target;
    if (lastTarget_.get() != &target) {
        lastTarget_ = &target;
        seenTime = 0.0f;
    }
    const glm::vec3 here = brain->mainBody->transform().position();
    const glm::vec3 there = target.transform().position();
    targetInSight = Clear(here + kEye, there + kTargetHeight, &target.transform().root());
    seenTime = targetInSight ? seenTime + deltaTime : 0.0f;

    const engine::Rigidbody* body = target.GetComponent<engine::Rigidbody>();
    const float targetSpeed = body != nullptr ? glm::length(body->velocity()) : 0.0f;
    const float settle =
        preset.settleTime > 0.0f ? std::clamp(stillTime / preset.settleTime, 0.0f, 1.0f) : 1.0f;
    aimError = preset.restAimError + (preset.moveAimError - preset.restAimError) * (1.0f - settle) +
               preset.ownSpeedAimError * ownSpeed + preset.targetSpeedAimError * targetSpeed;

    // A shell has just left: a fresh aim for the next one, and for a careful commander
    // cover until the gun is loaded again.
    const SimpleCannon* cannon =
        brain->tankController ? brain->tankController->cannon.get() : nullptr;
    const bool reloaded = cannon == nullptr || cannon->isReloaded;
    if (wasReloaded_ && !reloaded) {
        DrawAim(target);
        if (preset.useCover && UnderFire(target)) {
            TakeCover(there, &target.transform().root());
        }
        shotTime_ = 0.0f;
    } else if (inCover && (reloaded || shotTime_ >= returnTime_)) {
        LeaveCover(target);
    }
    shotTime_ += deltaTime;
    wasReloaded_ = reloaded;
    PlaceAimPoint(target);
    if (preset.fireWhenReady && reloaded && cannon != nullptr && MayFire() && LaidOn(kLaidAngle)) {
        brain->tankController->Fire();
    }
}

bool AIGunner::UnderFire(engine::GameObject& target) const {
    const engine::Transform& root = target.transform().root();
    const SimpleTurret* turret = root.gameObject().GetComponentInChildren<SimpleTurret>();
    if (turret == nullptr || !turret->bulletGenerator || !ai || !ai->mainBody) {
        return false;
    }
    const engine::Transform& muzzle = turret->bulletGenerator->transform();
    glm::vec3 line = ai->mainBody->transform().position() - muzzle.position();
    glm::vec3 gun = muzzle.forward();
    line.y = 0.0f;
    gun.y = 0.0f;
    if (glm::length(line) < 1e-3f || glm::length(gun) < 1e-3f) {
        return false;
    }
    return glm::dot(glm::normalize(gun), glm::normalize(line)) >= std::cos(kThreatAngle / kDegrees);
}

void AIGunner::TakeCover(const glm::vec3& foe, const engine::Transform* foeRoot) {
    engine::NavMeshAgent* agent = ai ? ai->agent.get() : nullptr;
    if (agent == nullptr || !ai->mainBody || !FindCover(foe, foeRoot, coverPoint)) {
        return;
    }
    // Out again in time to be in sight when the gun is loaded; a point too far for that is
    // no use.
    const float reload = ai->tankStatus ? ai->tankStatus->reloadTime : 0.0f;
    const float way = Horizontal(coverPoint, ai->mainBody->transform().position());
    returnTime_ = reload - way / kCoverSpeed;
    if (returnTime_ < kLeastCoverTime) {
        return;
    }
    inCover = true;
    agent->SetDestination(coverPoint);
}

void AIGunner::LeaveCover(engine::GameObject& target) {
    inCover = false;
    if (ai && ai->agent) {
        ai->agent->SetDestination(target.transform().position());
    }
}

void AIGunner::LateUpdate() {
    AI* brain = ai.get();
    if (!inCover || brain == nullptr || !brain->agent || !brain->tankController ||
        !brain->mainBody) {
        return;
    }
    // The AI's own steering ran this frame; while hiding, this one wins. The throttle holds a
    // speed that falls with the distance left, so the tank stops on the spot, not past it.
    SimpleTankController& controller = *brain->tankController;
    const engine::Transform& hull = brain->mainBody->transform();
    const glm::vec3 here = hull.position();
    const engine::Rigidbody* body = brain->mainBody->GetComponent<engine::Rigidbody>();
    const float forwardSpeed = body != nullptr ? glm::dot(body->velocity(), hull.forward()) : 0.0f;
    const float distance = Horizontal(here, coverPoint);
    const engine::NavMeshPath& path = brain->agent->path();
    if (path.cornerCount() < 2 || distance < kCoverArrived) {
        controller.vertical =
            std::abs(forwardSpeed) < kStillSpeed ? 0.0f : std::clamp(-forwardSpeed, -1.0f, 1.0f);
        controller.horizontal = 0.0f;
        return;
    }
    const glm::vec3 corner = path.corner(1);
    const glm::vec3 local = hull.InverseTransformPoint(glm::vec3(corner.x, here.y, corner.z));
    const float angle = std::atan2(local.x, local.z) * kDegrees;
    const float side = angle > 0.0f ? 1.0f : -1.0f;
    // Beyond kReverseAngle the point lies behind: backing up, steering towards it swings the
    // tail round to it.
    const bool back = std::abs(angle) > kReverseAngle;
    const float off = back ? 180.0f - std::abs(angle) : std::abs(angle);
    const float wanted = std::min(kCoverSpeed, distance * kCoverSlowing) * (back ? -1.0f : 1.0f);
    controller.vertical = std::clamp((wanted - forwardSpeed) * kSpeedGain, -1.0f, 1.0f);
    controller.horizontal = off < kStraightAngle ? 0.0f : side;
}
