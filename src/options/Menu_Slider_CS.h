#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <array>
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace Halvard::Gearwork {

/// A slider that rounds its value to one decimal (halves to the even tenth) and shows it in
/// the first text among its children.
class Menu_Slider_CS : public engine::Component {
  public:
    static void DeclareFields(engine::FieldList<Menu_Slider_CS>& f) {
        f("Value", &Menu_Slider_CS::Value);
        f.Op("On_Value_Changed", &Menu_Slider_CS::On_Value_Changed);
    }

    /// The current value, rounded to one decimal after each change.
    float Value = 0.0f;
    /// The slider on this object.
    engine::Slider* This_Slider = nullptr;
    /// The first text among this object's children; may be null.
    engine::Text* thisText = nullptr;

    /// Rounds a new slider value to a tenth and shows it.
    void On_Value_Changed(float value);

    /// `value` rounded to the nearest tenth, exact halves to the even tenth.
    static float RoundToTenth(float value);

  protected:
    void Awake() override;

  private:
    std::array<char, 32> buffer_{};
};

}  // namespace Halvard::Gearwork
