#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace engine {
class Button;
class Image;
class Rigidbody;
}  // namespace engine
namespace Halvard::Gearwork {
class Recoil_Brake_CS;
}

class SimpleBullet;
class SimpleHEBullet;
class SimpleTankStatus;

/// The combat-model gun: spawns the muzzle flash and a shell at the muzzle, kicks the hull
/// back, plays the barrel recoil and reloads for the tank's reload time. On the player's
/// tank it drives the two on-screen fire buttons and their cool-down images.
class SimpleCannon : public engine::Component {
  public:
    /// The shell template (SimpleBullet, or SimpleHEBullet when isKarl).
    engine::TemplateRef bullet;
    /// Muzzle-flash effect spawned at every shot.
    engine::TemplateRef MuzzleFire_Object;
    /// Barrel recoil motion on the child "Barrel_Base".
    engine::Ref<Halvard::Gearwork::Recoil_Brake_CS> recoil_Brake_CS;
    /// The muzzle point, the child "Barrel_Base/BulletGenerator".
    engine::Ref<engine::GameObject> bulletGenerator;
    /// The hull's rigid body that takes the recoil.
    engine::Ref<engine::Rigidbody> mainRigidbody;
    /// Recoil impulse magnitude.
    float recoilForce = 2000.0f;
    /// Seconds between shots; replaced at start by the tank status's reloadTime.
    float reloadTime = 2.0f;
    /// True on the player's tank.
    bool isPlayer = false;
    /// True when the gun may fire.
    bool isReloaded = true;
    /// The hub's left fire button (player only).
    engine::Ref<engine::Button> fireButtonLeft;
    /// The cool-down image "ColdImage" under the left fire button.
    engine::Ref<engine::Image> coldImageLeft;
    /// The hub's right fire button (player only).
    engine::Ref<engine::Button> fireButtonRight;
    /// The cool-down image "ColdImage" under the right fire button.
    engine::Ref<engine::Image> coldImageRight;
    /// The status on the root of the cannon's hierarchy.
    engine::Ref<SimpleTankStatus> tankStatus;
    /// The last armour-piercing shell fired.
    engine::Ref<SimpleBullet> simpleBullet;
    /// Set for guns that fire the high-explosive shell.
    bool isKarl = false;
    /// The last high-explosive shell fired.
    engine::Ref<SimpleHEBullet> simpleHEBullet;
    /// Optional second recoil motion started with every shot.
    engine::Ref<Halvard::Gearwork::Recoil_Brake_CS> turretRecoil;

    static void DeclareFields(engine::FieldList<SimpleCannon>& f);

    /// Fires if reloaded; otherwise the request is dropped.
    void MobileFire();

  protected:
    void Start() override;

  private:
    void Shot();
    engine::Routine Reload();
    void SetColdFill(float amount);
    void SetButtonsInteractable(bool interactable);
};
