#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <string>
#include "platform/ui/Dropdown.h"
#include "platform/ui/Toggle.h"

namespace Halvard::Gearwork {

/// Holds the input type, drive type and automatic lead chosen in option menus across scene
/// loads and sets the option widgets of each newly loaded scene from them. The newest holder
/// takes over the values of older ones.
class Option_Manager_CS : public engine::Component {
  public:
    static void DeclareFields(engine::FieldList<Option_Manager_CS>& f) {
        f("Input_Type", &Option_Manager_CS::Input_Type)("Drive_Type",
                                                        &Option_Manager_CS::Drive_Type)(
            "Auto_Lead", &Option_Manager_CS::Auto_Lead)("Input_Offset_Value",
                                                        &Option_Manager_CS::Input_Offset_Value)(
            "Input_Dropdown", &Option_Manager_CS::Input_Dropdown)(
            "Drive_Dropdown", &Option_Manager_CS::Drive_Dropdown)("Lead_Toggle",
                                                                  &Option_Manager_CS::Lead_Toggle);
        f.Op("On_Value_Changed_Input", &Option_Manager_CS::On_Value_Changed_Input)
            .Op("On_Value_Changed_Drive", &Option_Manager_CS::On_Value_Changed_Drive)
            .Op("On_Value_Changed_Lead", &Option_Manager_CS::On_Value_Changed_Lead);
    }

    /// Chosen input type, stored with the offset added.
    int Input_Type = 5;
    /// Chosen drive type (the dropdown index).
    int Drive_Type = 0;
    /// Automatic lead chosen.
    bool Auto_Lead = false;
    /// Difference between Input_Type and the input dropdown's index.
    int Input_Offset_Value = 4;
    /// The scene's input-type dropdown; may be empty.
    engine::Ref<engine::Dropdown> Input_Dropdown;
    /// The scene's drive-type dropdown; may be empty.
    engine::Ref<engine::Dropdown> Drive_Dropdown;
    /// The scene's automatic-lead toggle; may be empty.
    engine::Ref<engine::Toggle> Lead_Toggle;

    /// Value-changed handlers of the three widgets.
    void On_Value_Changed_Input(int value);
    void On_Value_Changed_Drive(int value);
    void On_Value_Changed_Lead(bool toggle);

  protected:
    void Awake() override;

  private:
    void OnSceneLoaded(const std::string& scene);
};

}  // namespace Halvard::Gearwork
