#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <vector>
#include "platform/ui/Dropdown.h"
#include "platform/ui/Text.h"

namespace engine {
class Transform;
}

namespace Halvard::Gearwork {

/// A dropdown that lists a set of templates by name and remembers the selected one; it can
/// follow a world object on screen.
class Menu_Dropdown_CS : public engine::Component {
  public:
    static void DeclareFields(engine::FieldList<Menu_Dropdown_CS>& f) {
        f("Num", &Menu_Dropdown_CS::Num)("Templates_Array", &Menu_Dropdown_CS::Templates_Array)(
            "Default_Value", &Menu_Dropdown_CS::Default_Value)(
            "Title_Text", &Menu_Dropdown_CS::Title_Text)("Symbol_Transform",
                                                         &Menu_Dropdown_CS::Symbol_Transform)(
            "Offset", &Menu_Dropdown_CS::Offset)("Selected_Template",
                                                 &Menu_Dropdown_CS::Selected_Template);
        f.Op("On_Value_Changed", &Menu_Dropdown_CS::On_Value_Changed);
    }

    /// Carried on the template; nothing reads it.
    int Num = 0;
    /// The choices; an empty slot is allowed.
    std::vector<engine::TemplateRef> Templates_Array;
    /// Index selected at creation when it is inside the array.
    int Default_Value = 0;
    /// Optional title; shows this object's name.
    engine::Ref<engine::Text> Title_Text;
    /// Optional world object the widget follows on screen.
    engine::Ref<engine::GameObject> Symbol_Transform;
    /// Distance along the followed object's forward axis of the followed point.
    float Offset = 0.0f;
    /// The template of the current selection.
    engine::TemplateRef Selected_Template;
    /// This object's transform.
    engine::Transform* thisTransform = nullptr;
    /// The dropdown on this object.
    engine::Dropdown* Dropdown = nullptr;

    /// Takes the template of the new selection.
    void On_Value_Changed();

  protected:
    void Awake() override;
    void LateUpdate() override;
};

}  // namespace Halvard::Gearwork
