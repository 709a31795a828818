#include "battle/GameManager.h"

#include "combat/SimpleTankStatus.h"
#include "platform/render/Camera.h"
#include "platform/scene/World.h"

GameManager* GameManager::instance = nullptr;

void GameManager::DeclareFields(engine::FieldList<GameManager>& f) {
    f("playerTankTemplates", &GameManager::playerTankTemplates)("enemyTankTemplates",
                                                                &GameManager::enemyTankTemplates)(
        "gamingMenu", &GameManager::gamingMenu)("isGaming", &GameManager::isGaming)(
        "mainCamera", &GameManager::mainCamera)("tankList", &GameManager::tankList)(
        "spawnPoints", &GameManager::spawnPoints)("isNoEnemy", &GameManager::isNoEnemy);
    f.Op("CloseGamingMenu", &GameManager::CloseGamingMenu).Op("TankCount", &GameManager::TankCount);
}

void GameManager::Awake() {
    instance = this;
}
void GameManager::Update() {}
void GameManager::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}
void GameManager::AddTank(SimpleTankStatus& tank) {
    tankList.emplace_back(&tank);
}
void GameManager::RemoveTank(SimpleTankStatus& tank) {
    (void)tank;
}
void GameManager::CloseGamingMenu() {}
void GameManager::SpawnTanks() {}
