#pragma once

#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <vector>

namespace engine {
class Camera;
}

class SimpleTankStatus;

/// The battle's director: spawns the player's tank and the enemies at the spawn points,
/// keeps the registry of tanks, publishes the player's camera and the enemy-death event, and
/// toggles the in-battle menu on Escape.
class GameManager : public engine::Component {
  public:
    /// The current battle's manager.
    static GameManager* instance;

    /// Player tank templates indexed by tank id.
    std::vector<engine::TemplateRef> playerTankTemplates;
    /// Enemy tank templates; the first tank ids draw only from the lowest indices.
    std::vector<engine::TemplateRef> enemyTankTemplates;
    /// The in-battle menu, with a PanelAnimation.
    engine::Ref<engine::GameObject> gamingMenu;
    /// The battle is running; false once it has ended.
    bool isGaming = true;
    /// The camera of the player's tank.
    engine::Ref<engine::Camera> mainCamera;
    /// The registry: element 0 is the player's tank, then the living enemies in spawn order.
    std::vector<engine::Ref<SimpleTankStatus>> tankList;
    /// The scene's spawn points; consumed by the set-up.
    std::vector<engine::Ref<engine::GameObject>> spawnPoints;
    /// Scene setting: no enemies are spawned in this scene.
    bool isNoEnemy = false;
    /// Raised each time an enemy tank dies.
    engine::Event<> TankDieEvent;

    static void DeclareFields(engine::FieldList<GameManager>& f);

    /// Appends a tank to the registry.
    void AddTank(SimpleTankStatus& tank);
    /// Removes the first occurrence of a tank from the registry.
    void RemoveTank(SimpleTankStatus& tank);
    /// Marks the battle as ended and closes the in-battle menu if it is open.
    void CloseGamingMenu();
    /// Number of tanks in the registry.
    int TankCount() const { return static_cast<int>(tankList.size()); }
    /// Test aid for scripted battles: puts the player's tank on open ground behind the
    /// registry's tank `index`, facing it, with the turret locked onto it; false when there
    /// is no such living enemy or no player.
    bool AimPlayerAt(int index);

  protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void SpawnTanks();
};
