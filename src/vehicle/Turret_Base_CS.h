#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace Halvard::Gearwork {

/// Template data of a turret; it removes itself at creation and nothing reads its values.
class Turret_Base_CS : public engine::Component {
  public:
    float Offset_X = 0.0f;
    float Offset_Y = 0.0f;
    float Offset_Z = 0.0f;
    bool Coming_Off = true;
    float Turret_Mass = 200.0f;
    engine::TemplateRef Damage_Effect_Object;
    engine::TemplateRef Trouble_Effect_Object;

    static void DeclareFields(engine::FieldList<Turret_Base_CS>& f) {
        f("Offset_X", &Turret_Base_CS::Offset_X)("Offset_Y", &Turret_Base_CS::Offset_Y)(
            "Offset_Z", &Turret_Base_CS::Offset_Z)("Coming_Off", &Turret_Base_CS::Coming_Off)(
            "Turret_Mass", &Turret_Base_CS::Turret_Mass)("Damage_Effect_Object",
                                                         &Turret_Base_CS::Damage_Effect_Object)(
            "Trouble_Effect_Object", &Turret_Base_CS::Trouble_Effect_Object);
    }

  protected:
    void Awake() override;
};

/// Marks a gun barrel object; no fields and no behaviour.
class Barrel_Base_CS : public engine::Component {};

}  // namespace Halvard::Gearwork
