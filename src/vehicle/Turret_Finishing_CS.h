#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace Halvard::Gearwork {

/// Arranges a turret's tree when a tank is created: barrel below cannon below turret base,
/// so the barrel follows the gun's elevation and the gun the turret's traverse. A child
/// turret is also mounted on the turret it rides on. Removes itself afterwards.
class Turret_Finishing_CS : public engine::Component {
  public:
    /// For a child turret: the turret object it is mounted on; unset for a main turret.
    engine::Ref<engine::GameObject> Parent_Transform;
    /// The direct children "Turret_Base", "Cannon_Base" and "Barrel_Base".
    engine::Transform* turretBase = nullptr;
    engine::Transform* cannonBase = nullptr;
    engine::Transform* barrelBase = nullptr;

    static void DeclareFields(engine::FieldList<Turret_Finishing_CS>& f) {
        f("Parent_Transform", &Turret_Finishing_CS::Parent_Transform);
    }

  protected:
    void Awake() override;
    void Start() override;
};

}  // namespace Halvard::Gearwork
