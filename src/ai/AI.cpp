#include "ai/AI.h"

#include "combat/SimpleTank.h"
#include "combat/SimpleTankController.h"
#include "combat/SimpleTankStatus.h"
#include "combat/SimpleTurret.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/World.h"

#include <vector>

void AI::DeclareFields(engine::FieldList<AI>& f) {
    f("discoveryLayer", &AI::discoveryLayer)("searchRadius", &AI::searchRadius)(
        "discoveryCollider", &AI::discoveryCollider)("target", &AI::target)(
        "startTarget", &AI::startTarget)("tankController", &AI::tankController)(
        "simpleTurret", &AI::simpleTurret)("mainBody", &AI::mainBody)("isStuck", &AI::isStuck)(
        "stuckTime", &AI::stuckTime)("stuckTimer", &AI::stuckTimer)("simpleTank", &AI::simpleTank)(
        "cornerPos", &AI::cornerPos)("targetPos", &AI::targetPos)(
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
    f.Op("StartChase", &AI::StartChase)
        .Op("StartWander", &AI::StartWander)
        .Op("StartDie", &AI::StartDie);
}

void AI::Awake() {
    if (!tankController) {
        return;
    }
    mainBody = &tankController->gameObject();
    simpleTank = mainBody->GetComponent<SimpleTank>();
    tankController->isAI = true;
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
    if (aiState == AIState::Wander) {
        wanderTimer += time().deltaTime();
    }
    // The agent's object rides on the hull.
    transform().SetLocalPositionAndRotation(glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void AI::SetTarget(SimpleTankStatus& enemyTank) {
    currentEnemyStatus = &enemyTank;
    target = enemyTank.mainBody;
    StartChase();
}

void AI::StartChase() {
    if (simpleTurret && target) {
        simpleTurret->StartAim(*target);
    }
    aiState = AIState::Chase;
    StartRoutine(ChaseFire());
}

void AI::StartWander() {
    aiState = AIState::Wander;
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
}

engine::Routine AI::AliveCheck() {
    co_await engine::WaitSeconds{random().Value() * 5.0f};
    while (true) {
        if (!tankStatus || !tankStatus->isAlive) {
            co_return;
        }
        if (currentEnemyStatus && !currentEnemyStatus->isAlive) {
            currentEnemyStatus = nullptr;
            target = startTarget;
            StartWander();
        }
        co_await engine::WaitSeconds{checkEnemyAliveWaitTime};
    }
}

engine::Routine AI::Discovery() {
    co_await engine::WaitSeconds{checkEnemyWaitTime};
    std::vector<engine::Collider*> found;
    while (aiState == AIState::Wander) {
        engine::PhysicsWorld* physics = world().GetSystem<engine::PhysicsWorld>();
        if (physics != nullptr && mainBody) {
            const glm::vec3 here = mainBody->transform().position();
            physics->OverlapSphere(here, searchRadius, static_cast<uint32_t>(discoveryLayer),
                                   found);
            // Every other tank found is chased in turn: the last one reported stays the target.
            for (engine::Collider* collider : found) {
                enemyStatus =
                    collider->transform().root().gameObject().GetComponent<SimpleTankStatus>();
                if (enemyStatus && enemyStatus->mainBody &&
                    glm::distance(enemyStatus->mainBody->transform().position(), here) >= 0.5f) {
                    SetTarget(*enemyStatus);
                }
            }
        }
        co_await engine::WaitSeconds{checkEnemyWaitTime};
    }
}

engine::Routine AI::ChaseFire() {
    co_await engine::WaitSeconds{fireChaseWaitTime};
    while (aiState == AIState::Chase) {
        if (tankController) {
            tankController->Fire();
        }
        co_await engine::WaitSeconds{fireChaseWaitTime};
    }
}
