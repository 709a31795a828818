#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

/// A note in the purchase area that shows (its children are active) only while the buy
/// button is hidden: the tank before this one has to be bought first.
class PurchaseHint : public engine::Component {
  public:
    static void DeclareFields(engine::FieldList<PurchaseHint>& f) {
        f("buyButton", &PurchaseHint::buyButton);
    }

    /// The selection screen's buy button.
    engine::Ref<engine::GameObject> buyButton;

  protected:
    void LateUpdate() override;
};
