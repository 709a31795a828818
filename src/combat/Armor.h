#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

class SimpleTankStatus;

/// An invisible armour plate of a tank: its thickness is compared with a shell's
/// penetration, and hits are passed on to the tank's status.
class Armor : public engine::Component {
  public:
    /// Thickness in the unit of shell penetration.
    float thickNess = 70.0f;
    /// The status on the root of the plate's hierarchy, looked up at creation.
    engine::Ref<SimpleTankStatus> tankStatus;

    static void DeclareFields(engine::FieldList<Armor>& f);

    /// Forwards the hit unchanged to the tank's status.
    void TakeDamge(int damage, SimpleTankStatus& enemyTank);

  protected:
    void Awake() override;
};
