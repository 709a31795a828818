#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <memory>

namespace Halvard::Gearwork {

struct TankProp;

/// On the root of every vehicle-physics tank: moves the tank to the top of the scene, tags
/// it, carries the player flag and holds the tank's TankProp. It starts before every other
/// component of the tank, which read the record in their own Start.
class Tank_ID_Control_CS : public engine::Component {
  public:
    /// This tank is the player's: input, upgrades and cameras apply only then.
    bool isPlayer = true;
    /// The tank's record, filled before its first frame.
    std::shared_ptr<TankProp> Stored_TankProp;

    static void DeclareFields(engine::FieldList<Tank_ID_Control_CS>& f) {
        f("isPlayer", &Tank_ID_Control_CS::isPlayer);
    }

  protected:
    void Start() override;
};

}  // namespace Halvard::Gearwork
