/*
 * Ties the battle's component classes to the name strings they are registered under. The function
 * makes one Register call per class on the registry it is given and keeps no state of its own;
 * three of the calls also pass an execution order value.
 */
#include "battle/BattleTypes.h"

#include "ai/AI.h"
#include "battle/GameManager.h"
#include "battle/Gem.h"
#include "battle/ScoreManager.h"
#include "battle/VisibleController.h"
#include "combat/Armor.h"
#include "combat/SimpleBullet.h"
#include "combat/SimpleCannon.h"
#include "combat/SimpleHEBullet.h"
#include "combat/SimpleTank.h"
#include "combat/SimpleTankController.h"
#include "combat/SimpleTankStatus.h"
#include "combat/SimpleTurret.h"
#include "core/ExecutionOrder.h"
#include "gunnery/Recoil_Brake_CS.h"
#include "input/MobileInput.h"
#include "platform/scene/TypeRegistry.h"

void RegisterBattleTypes(engine::TypeRegistry& registry) {
    // ScoreManager has to be awake before GameManager: GameManager spawns its tanks in Awake and
    // hands the enemy count to ScoreManager::instance there, and a null instance would leave the
    // HUD without that count.
    registry.Register<ScoreManager>("ScoreManager", ExecutionOrder::ScoreManager);
    registry.Register<GameManager>("GameManager", ExecutionOrder::GameManager);
    registry.Register<MobileInput>("MobileInput", ExecutionOrder::MobileInput);
    registry.Register<VisibleController>("VisibleController");
    registry.Register<Gem>("Gem");
    registry.Register<SimpleTankStatus>("SimpleTankStatus");
    registry.Register<Armor>("Armor");
    registry.Register<SimpleBullet>("SimpleBullet");
    registry.Register<SimpleHEBullet>("SimpleHEBullet");
    registry.Register<SimpleCannon>("SimpleCannon");
    registry.Register<SimpleTankController>("SimpleTankController");
    registry.Register<SimpleTurret>("SimpleTurret");
    registry.Register<SimpleTank>("SimpleTank");
    registry.Register<AI>("AI");
    registry.Register<Halvard::Gearwork::Recoil_Brake_CS>("Recoil_Brake_CS");
}
