#include "ai/AI.h"

#include "ai/AIGunner.h"
#include "ai/Difficulty.h"

#include "battle/GameManager.h"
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
#include "platform/scene/Time.h"
#include "platform/scene/World.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Degrees per radian, as the bearing is computed.
constexpr float kDegrees = 57.29578f;
// Squared speed below which the tank counts as standing still.
constexpr float kStandstillSpeed = 1.0f;
// Below this bearing (degrees) the tank drives straight on.
constexpr float kStraightAngle = 5.0f;
// Another tank's body lies at least this far from this one's.
constexpr float kSelfDistance = 0.5f;
// Throttle while backing out.
constexpr float kReverse = -0.5f;
// Throttle while circling mad.
constexpr float kMadThrottle = 0.2f;
// Mad steering magnitude, and the factor that turns it the other way while backing out.
constexpr float kMadSteer = 0.15f;
constexpr float kMadBackSteer = -5.0f;
// Sideways wander points stay this far inside the walkable area's box: left to drift, they
// wander off the map and all snap to one corner of it; nearer the edge they gather in the
// woods at the ridge's foot, where a tank circling its point wedges itself between trees.
constexpr float kWanderMargin = 40.0f;
// A backing out that begins within this horizontal distance of where the last one began
// found the tank still caught: it backs out for twice as long, with the lock the other way
// from the last one (the first lock swings the hull into what holds it as often as not).
constexpr float kStuckSpot = 2.0f;
constexpr float kRetryBacking = 2.0f;

float Horizontal(const glm::vec3& a, const glm::vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

}  // namespace

void AI::DeclareFields(engine::FieldList<AI>& f) {
    f("discoveryLayer", &AI::discoveryLayer)("searchRadius", &AI::searchRadius)(
        "discoveryCollider", &AI::discoveryCollider)("target", &AI::target)(
        "startTarget", &AI::startTarget)("tankController", &AI::tankController)(
        "simpleTurret", &AI::simpleTurret)("mainBody", &AI::mainBody)("isStuck", &AI::isStuck)(
        "stuckTime", &AI::stuckTime)("stuckTimer", &AI::stuckTimer)("simpleTank", &AI::simpleTank)(
        "agent", &AI::agent)("cornerPos", &AI::cornerPos)("targetPos", &AI::targetPos)(
        "targetLocalPos", &AI::targetLocalPos)("targetAngle", &AI::targetAngle)(
        "targetAngleAbs", &AI::targetAngleAbs)("aiState", &AI::aiState)(
        "tankStatus", &AI::tankStatus)("enemyStatus", &AI::enemyStatus)(
        "currentEnemyStatus", &AI::currentEnemyStatus)("madDirection", &AI::madDirection)(
        "wanderTimer", &AI::wanderTimer)("moveToPlayerTime", &AI::moveToPlayerTime)(
        "checkEnemyAliveWaitTime", &AI::checkEnemyAliveWaitTime)("randomTargetWaitTime",
                                                                 &AI::randomTargetWaitTime)(
        "checkEnemyWaitTime", &AI::checkEnemyWaitTime)("setChaseTargetWaitTime",
                                                       &AI::setChaseTargetWaitTime)(
        "fireChaseWaitTime", &AI::fireChaseWaitTime)("checkChaseDistanceWaitTime",
                                                     &AI::checkChaseDistanceWaitTime)(
        "fireMadFireWaitTime", &AI::fireMadFireWaitTime)("checkMadFireDistanceWaitTime",
                                                         &AI::checkMadFireDistanceWaitTime);
    f.Range("searchRadius", 0.0, 10000.0).Range("stuckTime", 0.0, 3600.0);
    f.Op("StartChase", &AI::StartChase)
        .Op("StartMad", &AI::StartMad)
        .Op("StartWander", &AI::StartWander)
        .Op("StartDie", &AI::StartDie);
}

void AI::Awake() {
    agent = GetComponent<engine::NavMeshAgent>();
    if (!tankController) {
        return;
    }
    mainBody = &tankController->gameObject();
    simpleTank = mainBody->GetComponent<SimpleTank>();
    tankController->isAI = true;
    AddGunner();
}

void AI::AddGunner() {
    const AIPreset& preset =
        AIPreset::ForLevel(world().templates().assetsRoot(), Difficulty::Current(prefs()));
    if (preset.Plain()) {
        return;
    }
    gunner = gameObject().AddComponent<AIGunner>();
    gunner->preset = preset;
    gunner->ai = this;
}

void AI::Start() {
    moveToPlayerTime = random().Range(15.0f, 60.0f);
    engine::GameObject& point = world().CreateObject("EnemyRandomTarget");
    point.transform().SetPosition(transform().position());
    target = &point;
    startTarget = &point;
    StartWander();
    tankStatus = transform().root().gameObject().GetComponent<SimpleTankStatus>();
    StartRoutine(AliveCheck());
}

void AI::Update() {
    Drive(time().deltaTime());
}

void AI::Drive(float deltaTime) {
    switch (aiState) {
        case AIState::Mad:
            StuckCheck(deltaTime);
            MadDrive();
            break;
        case AIState::Chase:
            StuckCheck(deltaTime);
            PathDrive();
            break;
        case AIState::Wander:
            wanderTimer += deltaTime;
            StuckCheck(deltaTime);
            PathDrive();
            break;
        case AIState::None:
        case AIState::Dead:
            break;
    }
    // The agent's object rides on the hull.
    transform().SetLocalPositionAndRotation(glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void AI::StuckCheck(float deltaTime) {
    if (isStuck) {
        stuckTimer += deltaTime;
        if (stuckTimer > stuckTime * (backingTries_ > 1 ? kRetryBacking : 1.0f)) {
            stuckTimer = 0.0f;
            isStuck = false;
        }
        return;
    }
    if (simpleTank && simpleTank->tankSpeed < kStandstillSpeed) {
        stuckTimer += deltaTime;
    } else {
        stuckTimer = 0.0f;
    }
    if (stuckTimer > stuckTime) {
        stuckTimer = 0.0f;
        isStuck = true;
        const glm::vec3 here = transform().position();
        const bool again = backingTries_ > 0 && Horizontal(here, backingFrom_) < kStuckSpot;
        backingTries_ = again ? backingTries_ + 1 : 1;
        backingFrom_ = here;
    }
}

void AI::PathDrive() {
    if (!agent || !tankController) {
        return;
    }
    agentPath = agent->path();
    // Destination reached or no way there: the inputs stay as they are.
    if (agentPath.cornerCount() < 2) {
        return;
    }
    cornerPos = agentPath.corner(1);
    const glm::vec3 here = transform().position();
    targetPos = glm::vec3(cornerPos.x, here.y, cornerPos.z);
    targetLocalPos = transform().InverseTransformPoint(targetPos);
    targetAngle = std::atan2(targetLocalPos.x, targetLocalPos.z) * kDegrees;
    targetAngleAbs = std::abs(targetAngle);
    SimpleTankController& controller = *tankController;
    if (isStuck) {
        // Back out with full lock away from the corner; caught again on the same spot, with
        // the lock towards it, and so on by turns.
        const float away = targetAngle > 0.0f ? -1.0f : targetAngle < 0.0f ? 1.0f : 0.0f;
        controller.vertical = kReverse;
        controller.horizontal = backingTries_ % 2 == 0 ? -away : away;
        return;
    }
    controller.vertical = (180.0f - targetAngleAbs) / 180.0f;
    controller.horizontal = targetAngleAbs < kStraightAngle ? 0.0f
                            : targetAngle > 0.0f            ? 1.0f
                                                            : -1.0f;
}

void AI::MadDrive() {
    if (!tankController) {
        return;
    }
    SimpleTankController& controller = *tankController;
    if (isStuck) {
        controller.vertical = kReverse;
        controller.horizontal = madDirection * kMadBackSteer;
        return;
    }
    controller.vertical = kMadThrottle;
    controller.horizontal = madDirection;
}

void AI::SetTarget(SimpleTankStatus& enemyTank) {
    // A tank never chases itself (a splash of its own shell), nor a tank with no body.
    if (&enemyTank == tankStatus.get() || !enemyTank.mainBody) {
        return;
    }
    currentEnemyStatus = &enemyTank;
    chasingTank_ = true;
    target = enemyTank.mainBody;
    StartChase();
}

void AI::StartChase() {
    if (simpleTurret && target) {
        simpleTurret->StartAim(gunner ? gunner->AimAt(*target) : *target);
    }
    aiState = AIState::Chase;
    StartRoutine(ChaseDestination());
    StartRoutine(ChaseFire());
    StartRoutine(ChaseDistance());
}

void AI::StartMad() {
    aiState = AIState::Mad;
    madDirection = random().Value() > 0.5f ? kMadSteer : -kMadSteer;
    StartRoutine(MadFire());
    StartRoutine(MadDistance());
}

void AI::StartWander() {
    aiState = AIState::Wander;
    StartRoutine(WanderStep());
    StartRoutine(Discovery());
}

void AI::StartDie() {
    aiState = AIState::Dead;
    if (simpleTurret) {
        simpleTurret->TankDie();
    }
    if (discoveryCollider) {
        discoveryCollider->SetActive(false);
    }
    StartRoutine(MarkWreck());
}

void AI::MoveWanderPoint() {
    // Wandering, the target is the wander point: never the body of a tank chased before.
    target = startTarget;
    if (!target) {
        return;
    }
    engine::Transform& point = target->transform();
    GameManager* manager = GameManager::instance;
    if (wanderTimer > moveToPlayerTime) {
        wanderTimer = 0.0f;
        moveToPlayerTime = 10.0f;
        // The registry's first tank is the player's. Without one the step stays sideways.
        const SimpleTankStatus* player = manager != nullptr && !manager->tankList.empty()
                                             ? manager->tankList.front().get()
                                             : nullptr;
        if (player != nullptr && player->mainBody) {
            point.SetPosition(player->mainBody->transform().position());
            return;
        }
    }
    if (!mainBody) {
        return;
    }
    const glm::vec3 right = mainBody->transform().right();
    const float side = random().Value() > 0.5f ? kWanderStep : -kWanderStep;
    point.SetPosition(InsideWalkableArea(point.position() + right * side));
}

glm::vec3 AI::InsideWalkableArea(glm::vec3 point) {
    engine::NavigationSystem* navigation = world().GetSystem<engine::NavigationSystem>();
    const engine::NavMesh* mesh = navigation != nullptr ? navigation->activeMesh() : nullptr;
    if (mesh == nullptr) {
        return point;
    }
    const glm::vec3 lo = mesh->boundsMin();
    const glm::vec3 hi = mesh->boundsMax();
    for (int axis : {0, 2}) {
        // A box narrower than both margins keeps its middle.
        const float middle = (lo[axis] + hi[axis]) * 0.5f;
        const float low = std::min(lo[axis] + kWanderMargin, middle);
        const float high = std::max(hi[axis] - kWanderMargin, middle);
        point[axis] = std::clamp(point[axis], low, high);
    }
    return point;
}

void AI::Scan() {
    engine::PhysicsWorld* physics = world().GetSystem<engine::PhysicsWorld>();
    if (physics == nullptr || !mainBody) {
        return;
    }
    const glm::vec3 here = mainBody->transform().position();
    physics->OverlapSphere(here, searchRadius, static_cast<uint32_t>(discoveryLayer), found_);
    // Every other tank found is chased in turn: the last one reported stays the target.
    for (engine::Collider* collider : found_) {
        enemyStatus = collider->transform().root().gameObject().GetComponent<SimpleTankStatus>();
        SimpleTankStatus* other = enemyStatus.get();
        // A wreck is no quarry: only an enemy's discoverable collider goes at its death.
        if (other == nullptr || !other->isAlive || !other->mainBody) {
            continue;
        }
        if (glm::distance(other->mainBody->transform().position(), here) >= kSelfDistance) {
            SetTarget(*other);
        }
    }
}

float AI::TargetDistance() const {
    if (!target) {
        return -1.0f;
    }
    return glm::distance(transform().position(), target->transform().position());
}

void AI::SetDestinationToTarget() {
    // A tank hiding while it reloads keeps its cover point.
    if (gunner && gunner->inCover) {
        return;
    }
    if (agent && target) {
        agent->SetDestination(target->transform().position());
    }
}

void AI::Fire() {
    if (gunner && !gunner->MayFire()) {
        return;
    }
    if (tankController) {
        tankController->Fire();
    }
}

engine::Routine AI::AliveCheck() {
    co_await engine::WaitSeconds{random().Value() * 5.0f};
    while (true) {
        if (!tankStatus || !tankStatus->isAlive) {
            co_return;
        }
        // A chased tank that died, or whose object is gone altogether, ends the chase.
        const bool gone = chasingTank_ && !currentEnemyStatus;
        if (gone || (currentEnemyStatus && !currentEnemyStatus->isAlive)) {
            currentEnemyStatus = nullptr;
            chasingTank_ = false;
            target = startTarget;
            StartWander();
        }
        co_await engine::WaitSeconds{checkEnemyAliveWaitTime};
    }
}

engine::Routine AI::MarkWreck() {
    // The death is carried out in full (the hull made kinematic) after this call returns.
    co_await engine::NextFixedStep{};
    if (mainBody) {
        MarkWreckOnMesh(world(), *mainBody);
    }
}

bool AI::MarkWreckOnMesh(engine::World& world, engine::GameObject& body) {
    engine::NavigationSystem* navigation = world.GetSystem<engine::NavigationSystem>();
    if (navigation == nullptr) {
        return false;
    }
    std::vector<engine::Collider*> parts;
    body.GetComponentsInChildren(parts, true);
    glm::vec3 lo(std::numeric_limits<float>::max());
    glm::vec3 hi(std::numeric_limits<float>::lowest());
    for (const engine::Collider* part : parts) {
        if (part->isTrigger()) {
            continue;
        }
        const engine::Bounds box = part->bounds();
        lo = glm::min(lo, box.min());
        hi = glm::max(hi, box.max());
    }
    return lo.x <= hi.x && navigation->RebuildArea(lo, hi);
}

engine::Routine AI::WanderStep() {
    while (aiState == AIState::Wander) {
        MoveWanderPoint();
        SetDestinationToTarget();
        randomTargetWaitTime = random().Range(5.0f, 10.0f);
        co_await engine::WaitSeconds{randomTargetWaitTime};
    }
}

engine::Routine AI::Discovery() {
    co_await engine::WaitSeconds{checkEnemyWaitTime};
    while (aiState == AIState::Wander) {
        Scan();
        co_await engine::WaitSeconds{checkEnemyWaitTime};
    }
}

engine::Routine AI::ChaseDestination() {
    while (aiState == AIState::Chase) {
        SetDestinationToTarget();
        co_await engine::WaitSeconds{setChaseTargetWaitTime};
    }
}

engine::Routine AI::ChaseFire() {
    co_await engine::WaitSeconds{fireChaseWaitTime};
    while (aiState == AIState::Chase) {
        Fire();
        co_await engine::WaitSeconds{fireChaseWaitTime};
    }
}

engine::Routine AI::ChaseDistance() {
    while (aiState == AIState::Chase) {
        const float distance = TargetDistance();
        if (distance >= 0.0f && distance < kMadDistance) {
            StartMad();
        }
        co_await engine::WaitSeconds{checkChaseDistanceWaitTime};
    }
}

engine::Routine AI::MadFire() {
    co_await engine::WaitSeconds{fireMadFireWaitTime};
    while (aiState == AIState::Mad) {
        Fire();
        co_await engine::WaitSeconds{fireMadFireWaitTime};
    }
}

engine::Routine AI::MadDistance() {
    while (aiState == AIState::Mad) {
        if (TargetDistance() > kChaseDistance) {
            StartChase();
        }
        co_await engine::WaitSeconds{checkMadFireDistanceWaitTime};
    }
}
