#include "ai/AI.h"

#include "combat/SimpleTank.h"
#include "combat/SimpleTankController.h"
#include "combat/SimpleTankStatus.h"
#include "combat/SimpleTurret.h"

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

void AI::Awake() {}
void AI::Start() {}
void AI::Update() {}
void AI::SetTarget(SimpleTankStatus& enemyTank) {
    currentEnemyStatus = &enemyTank;
}
void AI::StartChase() {}
void AI::StartWander() {}
void AI::StartDie() {}
engine::Routine AI::AliveCheck() {
    co_return;
}
engine::Routine AI::Discovery() {
    co_return;
}
engine::Routine AI::ChaseFire() {
    co_return;
}
