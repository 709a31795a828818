#include "combat/SimpleTankStatus.h"

#include "ai/AI.h"
#include "cameras/Camera_Distance_CS.h"
#include "combat/SimpleTank.h"
#include "combat/SimpleTurret.h"
#include "platform/ui/HealthBar.h"
#include "vehicle/Tank_ID_Control_CS.h"

void SimpleTankStatus::DeclareFields(engine::FieldList<SimpleTankStatus>& f) {
    f("fullHP", &SimpleTankStatus::fullHP)("reloadTime", &SimpleTankStatus::reloadTime)(
        "currentHP", &SimpleTankStatus::currentHP)("selfAI", &SimpleTankStatus::selfAI)(
        "simpleTank", &SimpleTankStatus::simpleTank)("explosionEffect",
                                                     &SimpleTankStatus::explosionEffect)(
        "mainBody", &SimpleTankStatus::mainBody)("isAlive", &SimpleTankStatus::isAlive)(
        "healthBar", &SimpleTankStatus::healthBar)(
        "tankIDControl", &SimpleTankStatus::tankIDControl)("isPlayer", &SimpleTankStatus::isPlayer)(
        "attackEnemy", &SimpleTankStatus::attackEnemy)(
        "simpleTurret", &SimpleTankStatus::simpleTurret)("cameraCS", &SimpleTankStatus::cameraCS)(
        "hitByPlayerCount", &SimpleTankStatus::hitByPlayerCount)("damageByPlayer",
                                                                 &SimpleTankStatus::damageByPlayer);
}

void SimpleTankStatus::Start() {}

void SimpleTankStatus::TakeDamge(int damage, SimpleTankStatus& enemyTank) {
    (void)damage;
    (void)enemyTank;
}

void SimpleTankStatus::Die() {}
