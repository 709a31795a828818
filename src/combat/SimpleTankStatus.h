#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace engine {
class HealthBar;
}
namespace Halvard::Gearwork {
class Camera_Distance_CS;
class Tank_ID_Control_CS;
}  // namespace Halvard::Gearwork

class AI;
class SimpleTank;
class SimpleTurret;

/// One per tank, on the tank's root: hit points, the player flag, death, and the traffic a
/// hit sends to the HUD and to the struck tank's AI.
class SimpleTankStatus : public engine::Component {
  public:
    /// Maximum hit points; the player's grow by 100 per bought HP level.
    int fullHP = 750;
    /// Reload time of this tank's cannon in seconds; the cannon lowers it for the player.
    float reloadTime = 5.0f;
    /// Hit points left; set to fullHP before the first frame.
    int currentHP = 0;
    /// The tank's AI (enemy tanks).
    engine::Ref<AI> selfAI;
    /// The tank's wheeled drive (enemy tanks).
    engine::Ref<SimpleTank> simpleTank;
    /// Effect object inside the tank, inactive until the tank dies.
    engine::Ref<engine::GameObject> explosionEffect;
    /// The hull: carries the rigid body; its position is the tank's position.
    engine::Ref<engine::GameObject> mainBody;
    /// False from the lethal hit on.
    bool isAlive = true;
    /// Enemy tanks: the floating health bar among the tank's objects.
    engine::Ref<engine::HealthBar> healthBar;
    /// The vehicle-physics top component on the same object, if any.
    engine::Ref<Halvard::Gearwork::Tank_ID_Control_CS> tankIDControl;
    /// True for the player's tank (copied from Tank_ID_Control_CS).
    bool isPlayer = false;
    /// The tank that hit this one last.
    engine::Ref<SimpleTankStatus> attackEnemy;
    /// Player only: the first SimpleTurret among the tank's objects.
    engine::Ref<SimpleTurret> simpleTurret;
    /// Player only: the third-person camera.
    engine::Ref<Halvard::Gearwork::Camera_Distance_CS> cameraCS;
    /// Hits taken from the player, zero-damage hits included.
    int hitByPlayerCount = 0;
    /// Damage taken from the player in total.
    int damageByPlayer = 0;

    static void DeclareFields(engine::FieldList<SimpleTankStatus>& f);

    /// Applies a hit of `damage` points dealt by `enemyTank`; ignored once dead.
    void TakeDamge(int damage, SimpleTankStatus& enemyTank);
    /// Carries out the tank's death (called from TakeDamge).
    void Die();

  protected:
    void Start() override;
};
