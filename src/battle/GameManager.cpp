/*
 * Sets up a battle and keeps the list of its tanks. Awake publishes the static instance and spawns
 * the tanks in one pass: the player first, on a random spawn point that is then used up, and after
 * that at most one enemy on each point left over. The number of enemies goes to ScoreManager,
 * which counts it down to find the win. From then on tankList is the shared state: AddTank and
 * RemoveTank change it, and AimPlayerAt indexes it with the player at 0. CloseGamingMenu clears
 * isGaming, which also stops Update from toggling the menu.
 */
#include "battle/GameManager.h"

#include "battle/ScoreManager.h"
#include "cameras/Camera_Distance_CS.h"
#include "combat/SimpleTankStatus.h"
#include "combat/SimpleTurret.h"
#include "core/PassID.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/scene/Template.h"
#include "platform/scene/World.h"
#include "platform/ui/PanelAnimation.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns a freshly spawned tank's body to a random heading, level.
void RandomHeading(engine::World& world, SimpleTankStatus& status) {
    // The turn is applied to mainBody; a tank without one keeps the rotation it was instantiated
    // with.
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
    f.Op("CloseGamingMenu", &GameManager::CloseGamingMenu)
        .Op("TankCount", &GameManager::TankCount)
        .Op("AimPlayerAt", &GameManager::AimPlayerAt);
}

void GameManager::Awake() {
    instance = this;
    SpawnTanks();
}

void GameManager::OnDestroy() {
    // A manager that has already taken over the static pointer is left in place.
    if (instance == this) {
        instance = nullptr;
    }
}

void GameManager::SpawnTanks() {
    PassID* carrier = PassID::instance;
    if (carrier != nullptr) {
        const int tankId = carrier->selectTankId;
        // The id is used as a vector index, so both bounds and the slot itself are checked before
        // anything is instantiated.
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
                // The player is appended before the enemy loop runs, which is what puts his tank
                // at index 0, where AimPlayerAt looks for it.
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
                    // The point is used up, so the enemy loop below cannot put a tank on top of
                    // the player.
                    spawnPoints.erase(spawnPoints.begin() + index);
                }
            } else {
                engine::Log::Error("GameManager: player tank '{}' has no SimpleTankStatus",
                                   tank->name());
            }
        }
    }
    // With the list emptied the enemy loop has nothing to visit, and the HUD is still given a
    // count of 0 at the end.
    if (isNoEnemy) {
        spawnPoints.clear();
    }
    ScoreManager* hud = ScoreManager::instance;
    // The carrier can rule out enemies as well. Setting the count to 0 does not win the battle,
    // because ScoreManager tests for the win only when an enemy dies.
    if (carrier != nullptr && carrier->isNoEnemy) {
        if (hud != nullptr) {
            hud->SetTankCountAndText(0);
        }
        return;
    }
    // The first tanks meet only the weakest enemies.
    const int templates = static_cast<int>(enemyTankTemplates.size());
    const int tankId = carrier != nullptr ? carrier->selectTankId : 0;
    // Ids 0, 1 and 2 draw from the first 2, 3 and 4 templates, and ids from 3 up draw from the
    // whole list. The clamp keeps the range inside the list: id 2 with three templates draws from
    // 3, not 4. Without a carrier the id counts as 0.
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
        // An empty template slot or a missing point leaves this place without an enemy, so the
        // battle can start with fewer enemies than points.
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
        // Counts the tanks that really joined the list, not the spawn points: the win comes when
        // this number has been counted down to 0, and a figure too high would put it out of reach.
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
    // The back key is read only while the battle runs, so it cannot bring the menu up over the
    // result.
    if (input != nullptr && input->GetBackDown()) {
        if (auto* panel = gamingMenu->GetComponent<engine::PanelAnimation>()) {
            panel->Toggle();
        }
    }
}

void GameManager::AddTank(SimpleTankStatus& tank) {
    tankList.emplace_back(&tank);
}

void GameManager::RemoveTank(SimpleTankStatus& tank) {
    // Compares addresses, and does nothing when the tank is not listed. Erasing keeps the order of
    // the rest but moves later tanks down by one, so an index passed to AimPlayerAt holds only
    // until the next removal.
    auto it =
        std::find_if(tankList.begin(), tankList.end(),
                     [&](const engine::Ref<SimpleTankStatus>& t) { return t.get() == &tank; });
    if (it != tankList.end()) {
        tankList.erase(it);
    }
}

void GameManager::CloseGamingMenu() {
    isGaming = false;
    // The panel is toggled rather than closed, so the check for an active menu is needed: without
    // it a closed menu would open at the end of the battle.
    if (gamingMenu && gamingMenu->activeSelf()) {
        if (auto* panel = gamingMenu->GetComponent<engine::PanelAnimation>()) {
            panel->Toggle();
        }
    }
}

bool GameManager::AimPlayerAt(int index) {
    // Index 0 is the player himself and is refused as a target. The range is tested first, so the
    // element reads after it stay inside the list.
    if (index <= 0 || index >= TankCount() || !tankList[0] ||
        !tankList[static_cast<size_t>(index)]) {
        return false;
    }
    SimpleTankStatus& player = *tankList[0];
    SimpleTankStatus& enemy = *tankList[static_cast<size_t>(index)];
    engine::PhysicsWorld* physics = world().GetSystem<engine::PhysicsWorld>();
    if (!player.isAlive || !enemy.isAlive || !player.mainBody || !enemy.mainBody ||
        physics == nullptr) {
        return false;
    }
    engine::Transform& target = enemy.mainBody->transform();
    const glm::vec3 aimPoint = target.position();
    glm::vec3 behind = -target.forward();
    behind.y = 0.0f;
    // The direction is flattened to the ground plane. A tank that points straight up or down
    // leaves almost no length to normalize, so world -Z is used instead.
    behind = glm::length(behind) > 1e-3f ? glm::normalize(behind) : glm::vec3(0.0f, 0.0f, -1.0f);
    // From behind first, then round the tank and further out, until there is level ground at
    // about the tank's height (the gun dips only 10 degrees) and a clear line of fire.
    for (int attempt = 0; attempt < 48; ++attempt) {
        // Three rings of 16 tries each, at distances 22, 30 and 38.
        const float distance = 22.0f + 8.0f * static_cast<float>(attempt / 16);
        // The turn swings to alternate sides in growing steps of 22.5 degrees: 0, -22.5, 22.5, -45
        // and so on to -180 on the sixteenth try, which covers the full circle once per ring.
        const float turn =
            22.5f * static_cast<float>((attempt % 16 + 1) / 2) * (attempt % 2 == 0 ? 1.0f : -1.0f);
        const glm::vec3 away = engine::math::Euler({0.0f, turn, 0.0f}) * behind;
        glm::vec3 spot = aimPoint + away * distance;
        engine::RaycastHit ground;
        // The ray starts 200 above the target's height and reaches 200 below it. A normal with y
        // under 0.97 means a slope of more than about 14 degrees, and a collider with a rigid body
        // is a movable object, not ground. The hit is read only after the ray has struck
        // something.
        if (!physics->Raycast(spot + glm::vec3(0.0f, 200.0f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f),
                              ground, 400.0f) ||
            ground.normal.y < 0.97f || ground.collider->attachedRigidbody() != nullptr ||
            std::fabs(ground.point.y - aimPoint.y) > 2.5f) {
            continue;
        }
        spot.y = ground.point.y + 1.5f;
        const glm::vec3 eye = spot + glm::vec3(0.0f, 1.0f, 0.0f);
        engine::RaycastHit line;
        const glm::vec3 toTarget = aimPoint - eye;
        // No hit at all also counts as a clear line. A hit on a part of the target is accepted by
        // comparing the roots of the two hierarchies.
        if (physics->Raycast(eye, glm::normalize(toTarget), line, glm::length(toTarget)) &&
            &line.collider->transform().root() != &target.root()) {
            continue;  // something stands between
        }
        engine::Transform& body = player.mainBody->transform();
        glm::vec3 facing = aimPoint - spot;
        facing.y = 0.0f;
        const glm::quat heading = engine::math::LookRotation(glm::normalize(facing));
        body.SetPositionAndRotation(spot, heading);
        // The rigid body gets the same pose as the transform, and its velocities are cleared so
        // the tank does not carry its earlier motion into the new place.
        if (auto* rigid = player.mainBody->GetComponent<engine::Rigidbody>()) {
            rigid->SetPosition(spot);
            rigid->SetRotation(heading);
            rigid->SetVelocity(glm::vec3(0.0f));
            rigid->SetAngularVelocity(glm::vec3(0.0f));
        }
        SimpleTurret* turret = player.mainBody->GetComponent<SimpleTurret>();
        if (turret == nullptr) {
            turret = player.simpleTurret.get();
        }
        if (turret != nullptr) {
            if (turret->turretBase) {
                // The identity rotation lines the turret up with the hull, which already faces the
                // enemy, before the lock is set.
                turret->turretBase->transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            }
            turret->LockOn(*enemy.mainBody);
        }
        return true;
    }
    // The player is moved only after a spot has passed the checks, so on failure his tank stands
    // where it was.
    return false;
}
