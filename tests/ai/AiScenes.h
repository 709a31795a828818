#pragma once

// AI test scenes: a battle world with navigation over a flat field (optionally with walls),
// the player's tank spawned by the battle manager, and enemy tanks whose AI plans on the
// field's navigation mesh. Shared by the AI tests and the AI bench.

#include "LogCapture.h"
#include "battle/BattleScenes.h"

#include "ai/AI.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <string>
#include <vector>

namespace ai_scenes {

/// Layer of the test tanks' hulls and plates, which their discovery scans look for.
inline constexpr int kTankLayer = 11;

/// One tank of a scene and its parts.
struct Tank {
    SimpleTankStatus* status = nullptr;
    AI* ai = nullptr;
    SimpleTankController* controller = nullptr;
    /// The gun: gone once a dead tank's turret has sunk away.
    engine::Ref<SimpleCannon> cannon;
    engine::Rigidbody* body = nullptr;
    engine::NavMeshAgent* agent = nullptr;

    /// The hull's position.
    glm::vec3 position() const { return status->mainBody->transform().position(); }
    /// Puts the hull at `p` facing `yaw` degrees, at rest.
    void Place(const glm::vec3& p, float yaw = 0.0f) const {
        status->mainBody->transform().SetPositionAndRotation(
            p, glm::angleAxis(glm::radians(yaw), glm::vec3(0.0f, 1.0f, 0.0f)));
        if (body != nullptr) {
            body->SetVelocity(glm::vec3(0.0f));
            body->SetAngularVelocity(glm::vec3(0.0f));
        }
    }
    /// Holds the hull where it is (the physics no longer moves it).
    void Pin() const { body->SetIsKinematic(true); }
};

/// Options of an AiBattle.
struct FieldOptions {
    uint64_t seed = 1;
    /// Side of the square field.
    float size = 160.0f;
    /// A wall across the field (x = 0, from z = -30 to 30) that paths must go round.
    bool wall = false;
};

/// A battle world with navigation: a flat field, its navigation mesh for tanks of radius 2
/// (no cache), and the battle manager with the player's tank (on layer 8) at the origin,
/// first in the registry.
class AiBattle {
  public:
    explicit AiBattle(const FieldOptions& options = {}) : scene(options.seed) {
        engine::NavigationOptions navigationOptions;
        navigationOptions.useCache = false;
        navigation =
            &scene.world->AddSystem(std::make_unique<engine::NavigationSystem>(navigationOptions));
        engine::GameObject& ground = scene.world->CreateObject("Ground");
        ground.transform().SetPosition({0.0f, -0.5f, 0.0f});
        ground.AddComponent<engine::BoxCollider>()->SetSize({options.size, 1.0f, options.size});
        if (options.wall) {
            engine::GameObject& wall = scene.world->CreateObject("Wall");
            wall.transform().SetPosition({0.0f, 1.5f, 0.0f});
            wall.AddComponent<engine::BoxCollider>()->SetSize({2.0f, 3.0f, 60.0f});
        }
        engine::GameObject& map = scene.world->CreateObject("Map");
        surface = map.AddComponent<engine::NavMeshSurface>();
        surface->mapName = "AiTestField";
        surface->agentRadius = 2.0f;
        surface->agentHeight = 2.5f;
        surface->cellSize = 0.8f;
        surface->cellHeight = 0.2f;
        surface->tileSize = 48;
        // Built now, from the field alone: tanks the tests hold still would count as obstacles.
        surface->BuildNavMesh();
        auto player = scene.AddTank({.name = "Player", .player = true});
        hud = scene.MakeHud({player}, {}, {glm::vec3(0.0f, 0.0f, 0.0f)});
        manager = hud.manager;
        this->player = Parts(*manager->tankList.front());
    }

    LogCapture log;
    battle_scenes::BattleWorld scene;
    engine::NavigationSystem* navigation = nullptr;
    engine::NavMeshSurface* surface = nullptr;
    battle_scenes::Hud hud;
    GameManager* manager = nullptr;
    Tank player;

    /// An enemy test tank at `at` facing `yaw`, with a navigation agent on its AI's object,
    /// added to the registry. Its scan looks for `discoveryLayer` (none by default).
    Tank Enemy(const std::string& name, const glm::vec3& at, float yaw = 0.0f,
               int discoveryLayer = 0, int fullHP = 750) {
        battle_scenes::TankSpec setup{
            .name = name, .fullHP = fullHP, .layer = kTankLayer, .discoveryLayer = discoveryLayer};
        auto templ = scene.AddTank(setup);
        engine::GameObject* root = scene.world->Instantiate(
            *templ, at, glm::angleAxis(glm::radians(yaw), glm::vec3(0.0f, 1.0f, 0.0f)));
        Tank tank = Parts(*root->GetComponent<SimpleTankStatus>());
        tank.agent = tank.ai->gameObject().AddComponent<engine::NavMeshAgent>();
        tank.agent->stoppingDistance = 2.0f;
        tank.ai->agent = tank.agent;
        manager->AddTank(*tank.status);
        return tank;
    }

    /// An enemy from one of the game's own templates ("EnemyTank0"...), added to the registry.
    Tank RealEnemy(const std::string& templateName, const glm::vec3& at, float yaw = 0.0f) {
        std::string error;
        auto templ = scene.world->templates().FindTemplate(templateName, error);
        if (!templ) {
            throw std::runtime_error(error);
        }
        engine::GameObject* root = scene.world->Instantiate(
            *templ, at, glm::angleAxis(glm::radians(yaw), glm::vec3(0.0f, 1.0f, 0.0f)));
        Tank tank = Parts(*root->GetComponent<SimpleTankStatus>());
        tank.agent = tank.ai->agent.get();
        manager->AddTank(*tank.status);
        return tank;
    }

    /// The parts of a tank.
    static Tank Parts(SimpleTankStatus& status) {
        Tank tank;
        tank.status = &status;
        tank.ai = status.selfAI.get();
        tank.controller = status.mainBody->GetComponent<SimpleTankController>();
        tank.cannon = status.GetComponentInChildren<SimpleCannon>(true);
        tank.body = status.mainBody->GetComponent<engine::Rigidbody>();
        return tank;
    }

    /// Runs frames of the tests' fixed clock.
    void Frames(int count) { scene.Frames(count); }
    /// Runs frames for `seconds` of game time.
    void Seconds(float seconds) { scene.Seconds(seconds); }
    /// Game time now.
    double Now() const { return scene.world->time().timeAsDouble(); }
};

}  // namespace ai_scenes
