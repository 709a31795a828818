#include "battle/GameManager.h"

#include "battle/ScoreManager.h"
#include "cameras/Camera_Distance_CS.h"
#include "combat/SimpleTankStatus.h"
#include "core/PassID.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/Template.h"
#include "platform/scene/World.h"
#include "platform/ui/PanelAnimation.h"

#include <algorithm>

namespace {

// Turns a freshly spawned tank's body to a random heading, level.
void RandomHeading(engine::World& world, SimpleTankStatus& status) {
    if (status.mainBody) {
        const float yaw = world.random().Range(0.0f, 360.0f);
        status.mainBody->transform().SetLocalRotation(engine::math::Euler({0.0f, yaw, 0.0f}));
    }
}

}  // namespace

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
    SpawnTanks();
}

void GameManager::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

void GameManager::SpawnTanks() {
    PassID* carrier = PassID::instance;
    if (carrier != nullptr) {
        const int tankId = carrier->selectTankId;
        const bool known = tankId >= 0 && tankId < static_cast<int>(playerTankTemplates.size()) &&
                           playerTankTemplates[static_cast<size_t>(tankId)] != nullptr;
        if (!known) {
            // Refused rather than read out of range: the battle goes on without a player.
            engine::Log::Error("GameManager: no player tank template for tank id {}", tankId);
        } else {
            engine::GameObject* tank =
                world().Instantiate(*playerTankTemplates[static_cast<size_t>(tankId)]);
            SimpleTankStatus* status = tank->GetComponent<SimpleTankStatus>();
            if (status != nullptr) {
                tankList.emplace_back(status);
                if (status->cameraCS) {
                    mainCamera = status->cameraCS->GetComponent<engine::Camera>();
                }
                if (!spawnPoints.empty()) {
                    const int index = random().Range(0, static_cast<int>(spawnPoints.size()));
                    const auto& point = spawnPoints[static_cast<size_t>(index)];
                    // Only the spawn point's position counts; the heading is random.
                    if (point && status->mainBody) {
                        status->mainBody->transform().SetPosition(point->transform().position());
                    }
                    RandomHeading(world(), *status);
                    spawnPoints.erase(spawnPoints.begin() + index);
                }
            } else {
                engine::Log::Error("GameManager: player tank '{}' has no SimpleTankStatus",
                                   tank->name());
            }
        }
    }
    if (isNoEnemy) {
        spawnPoints.clear();
    }
    ScoreManager* hud = ScoreManager::instance;
    if (carrier != nullptr && carrier->isNoEnemy) {
        if (hud != nullptr) {
            hud->SetTankCountAndText(0);
        }
        return;
    }
    // The first tanks meet only the weakest enemies.
    const int templates = static_cast<int>(enemyTankTemplates.size());
    const int tankId = carrier != nullptr ? carrier->selectTankId : 0;
    const int drawn = tankId <= 2 ? std::clamp(tankId + 2, 0, templates) : templates;
    int spawned = 0;
    if (drawn == 0 && !spawnPoints.empty()) {
        engine::Log::Warning("GameManager: no enemy tank templates; the battle has no enemies");
    }
    for (const auto& point : spawnPoints) {
        if (drawn == 0) {
            break;
        }
        const int index = random().Range(0, drawn);
        const engine::TemplateRef& templ = enemyTankTemplates[static_cast<size_t>(index)];
        if (!templ || !point) {
            continue;
        }
        engine::GameObject* tank = world().Instantiate(*templ, point->transform().position(),
                                                       point->transform().rotation());
        SimpleTankStatus* status = tank->GetComponent<SimpleTankStatus>();
        if (status == nullptr) {
            engine::Log::Error("GameManager: enemy tank '{}' has no SimpleTankStatus",
                               tank->name());
            continue;
        }
        RandomHeading(world(), *status);
        tankList.emplace_back(status);
        ++spawned;
    }
    if (hud != nullptr) {
        hud->SetTankCountAndText(spawned);
    }
}

void GameManager::Update() {
    if (!isGaming || !gamingMenu) {
        return;
    }
    const engine::Input* input = world().GetSystem<engine::Input>();
    if (input != nullptr && input->GetKeyDown(engine::Key::Escape)) {
        if (auto* panel = gamingMenu->GetComponent<engine::PanelAnimation>()) {
            panel->Toggle();
        }
    }
}

void GameManager::AddTank(SimpleTankStatus& tank) {
    tankList.emplace_back(&tank);
}

void GameManager::RemoveTank(SimpleTankStatus& tank) {
    auto it =
        std::find_if(tankList.begin(), tankList.end(),
                     [&](const engine::Ref<SimpleTankStatus>& t) { return t.get() == &tank; });
    if (it != tankList.end()) {
        tankList.erase(it);
    }
}

void GameManager::CloseGamingMenu() {
    isGaming = false;
    if (gamingMenu && gamingMenu->activeSelf()) {
        if (auto* panel = gamingMenu->GetComponent<engine::PanelAnimation>()) {
            panel->Toggle();
        }
    }
}
