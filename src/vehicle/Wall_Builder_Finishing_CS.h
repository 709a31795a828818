#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace Halvard::Gearwork {

/// On one block of a wall: gives the block a rigid body of `Mass` if it has none, then
/// removes itself.
class Wall_Builder_Finishing_CS : public engine::Component {
  public:
    float Mass = 10.0f;

    static void DeclareFields(engine::FieldList<Wall_Builder_Finishing_CS>& f) {
        f("Mass", &Wall_Builder_Finishing_CS::Mass);
    }

    /// Stores the mass for the block.
    void Set_Mass(float mass) { Mass = mass; }

  protected:
    void Awake() override;
};

}  // namespace Halvard::Gearwork
