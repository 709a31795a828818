#include "combat/SimpleTurret.h"

#include "platform/render/Camera.h"
#include "platform/ui/UiRect.h"

void SimpleTurret::DeclareFields(engine::FieldList<SimpleTurret>& f) {
    f("lockLayer", &SimpleTurret::lockLayer)("target", &SimpleTurret::target)(
        "startTarget", &SimpleTurret::startTarget)("turretBase", &SimpleTurret::turretBase)(
        "cannonBase", &SimpleTurret::cannonBase)("bulletGenerator", &SimpleTurret::bulletGenerator)(
        "mainCamera", &SimpleTurret::mainCamera)("center", &SimpleTurret::center)(
        "frontSight", &SimpleTurret::frontSight)("centerPoint", &SimpleTurret::centerPoint)(
        "isLimit", &SimpleTurret::isLimit)("isAming", &SimpleTurret::isAming)(
        "isLock", &SimpleTurret::isLock)("turretSpeed", &SimpleTurret::turretSpeed)(
        "cannonSpeed", &SimpleTurret::cannonSpeed)("minTurretAngle", &SimpleTurret::minTurretAngle)(
        "maxTurretAngle", &SimpleTurret::maxTurretAngle)("minCannonAngle",
                                                         &SimpleTurret::minCannonAngle)(
        "maxCannonAngle", &SimpleTurret::maxCannonAngle)("turretTargetPos",
                                                         &SimpleTurret::turretTargetPos)(
        "turretLocalTarget", &SimpleTurret::turretLocalTarget)("turretTargetAngle",
                                                               &SimpleTurret::turretTargetAngle)(
        "turretAngle", &SimpleTurret::turretAngle)("cannonDirection",
                                                   &SimpleTurret::cannonDirection)(
        "cannonAngle", &SimpleTurret::cannonAngle)("isPlayer", &SimpleTurret::isPlayer);
    f.Op("StopAim", &SimpleTurret::StopAim)
        .Op("TankDie", &SimpleTurret::TankDie)
        .Op("LockEnemy", &SimpleTurret::LockEnemy)
        .Op("EnemyTankDie", &SimpleTurret::EnemyTankDie);
}

void SimpleTurret::Start() {}
void SimpleTurret::Update() {}
void SimpleTurret::StartAim(engine::GameObject& aimTarget) {
    target = &aimTarget;
    isAming = true;
}
void SimpleTurret::StopAim() {
    isAming = false;
}
void SimpleTurret::TankDie() {}
void SimpleTurret::LockEnemy() {}
void SimpleTurret::EnemyTankDie() {}
void SimpleTurret::TurretTurn() {}
void SimpleTurret::CannonTurn() {}
void SimpleTurret::PlaceFrontSight() {}
engine::Routine SimpleTurret::SinkTurret() {
    co_return;
}
