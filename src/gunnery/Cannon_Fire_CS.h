#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace engine {
class Button;
class Image;
class Rigidbody;
}  // namespace engine

class SimpleCannon;
class SimpleTurret;

namespace Halvard::Gearwork {

class Bullet_Generator_CS;
class Recoil_Brake_CS;
class Turret_Horizontal_CS;

/// On the gun-elevation object of a vehicle-physics gun: takes the fire command (the
/// primary mouse button held, or either on-screen fire button), enforces the reload time,
/// shows the reload on the buttons' cool-down images, kicks the hull back and triggers the
/// shell generator and the barrel recoil.
///
/// Where the combat model's cannon sits on the same object (the player's tanks), the two
/// are one gun: this one fires only together with the combat cannon, and the combat
/// cannon's shell rides with this gun's shell (Bullet_Control_CS::Carry): the vehicle shell
/// is the one seen flying, under gravity once this turret aims, and the combat shell is let
/// out on the surface that flight reaches, to strike and decide the damage. Both reload
/// for the combat cannon's reload time, and only the combat cannon kicks the hull.
class Cannon_Fire_CS : public engine::Component {
  public:
    /// Seconds from a shot until the gun may fire again.
    float Reload_Time = 2.0f;
    /// Magnitude of the backward impulse on the hull at each shot.
    float Recoil_Force = 5000.0f;
    /// The tank's main-body rigid body.
    engine::Ref<engine::Rigidbody> bodyRigidbody;
    /// The gun may fire.
    bool isReloaded = true;
    /// The turret on the parent object.
    engine::Ref<Turret_Horizontal_CS> turretScript;
    /// The first shell generator in this object's subtree.
    engine::Ref<Bullet_Generator_CS> generatorScript;
    /// The first recoil component in the parent's subtree.
    engine::Ref<Recoil_Brake_CS> recoilScript;
    /// Copied from the tank's Tank_ID_Control_CS.
    bool isPlayer = false;
    /// The hub's left fire button and its cool-down image "ColdImage".
    engine::Ref<engine::Button> fireButtonLeft;
    engine::Ref<engine::Image> coldImageLeft;
    /// The hub's right fire button and its cool-down image "ColdImage".
    engine::Ref<engine::Button> fireButtonRight;
    engine::Ref<engine::Image> coldImageRight;
    /// The combat model's cannon on this object, fired together with this gun; may be empty.
    engine::Ref<SimpleCannon> combatCannon;

    static void DeclareFields(engine::FieldList<Cannon_Fire_CS>& f);

    /// Fire-button click: fires if reloaded (with the combat cannon, where there is one).
    void MobileFire();
    /// Linkage message: the turret is gone; this component removes itself.
    void TurretBroken_Linkage();

  protected:
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

  private:
    // The fire command: this gun alone, or the combat cannon that this gun then follows.
    void RequestFire();
    // Fires this gun: shell, barrel recoil and, with `kick`, the hull's recoil impulse.
    engine::GameObject* Fire(bool kick);
    // After a shot of the combat cannon (by this gun or by its own triggers), fires this gun
    // once with the combat shell inside its own.
    void FollowCombatShot();
    engine::Routine Reload();
    void SetColdFill(float amount);
    void SetButtonsInteractable(bool interactable);

    engine::Ref<engine::GameObject> lastCombatShell_;
    engine::Ref<SimpleTurret> combatTurret_;
};

}  // namespace Halvard::Gearwork
