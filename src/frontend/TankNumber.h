#pragma once

#include "frontend/TankSelect.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <array>

/// Shows where the selection screen is in the tank list ("3 / 12") in the text label on its
/// object.
class TankNumber : public engine::Component {
  public:
    static void DeclareFields(engine::FieldList<TankNumber>& f) {
        f("tankSelect", &TankNumber::tankSelect);
    }

    /// The selection whose position is shown.
    engine::Ref<TankSelect> tankSelect;

  protected:
    void LateUpdate() override;

  private:
    int shownId_ = -1;
    int shownCount_ = -1;
    std::array<char, 24> buffer_{};
};
