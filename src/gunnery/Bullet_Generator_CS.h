#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace Halvard::Gearwork {

/// At the muzzle of a vehicle-physics gun: chooses the shell type and muzzle speed, and
/// spawns the muzzle effect and the shell. Its muzzle speed is also the one the lead and
/// the ballistic elevation aim with. On the player's tank the "v" key swaps the type.
class Bullet_Generator_CS : public engine::Component {
  public:
    /// Armour-piercing shell template (type 0).
    engine::TemplateRef APBulletTemplate;
    /// High-explosive shell template (type 1).
    engine::TemplateRef HEBulletTemplate;
    /// Muzzle effect spawned at each shot; may be empty.
    engine::TemplateRef MuzzleFire_Object;
    /// Muzzle speed of type 0 shells, units per second.
    float Bullet_Force = 250.0f;
    /// Muzzle speed of type 1 shells.
    float Bullet_Force_HE = 250.0f;
    /// Shell type at creation: 0 armour-piercing, 1 high-explosive.
    int Initial_Bullet_Type = 0;
    /// Distance ahead of the generator, along its forward axis, where shells appear.
    float Offset = 0.5f;
    /// Current shell type.
    int bulletType = 0;
    /// Current muzzle speed.
    float bulletVelocity = 0.0f;
    /// Copied from the tank's Tank_ID_Control_CS.
    bool isPlayer = false;

    static void DeclareFields(engine::FieldList<Bullet_Generator_CS>& f);

    /// Spawns one shell now (and the muzzle effect); returns the shell, or null when the
    /// type has no template.
    engine::GameObject* FireLinkage();
    /// Sets the shell type; 0 and 1 also set the muzzle speed, other types leave it.
    void ChangeType(int type);

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
};

}  // namespace Halvard::Gearwork
