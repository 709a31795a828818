#pragma once

// The turret and gun-elevation components whose motors the vehicle sounds follow. Until the
// gunnery components are part of the build, small stand-ins with the same names and the two
// fields the sounds read take their place.
#if __has_include("gunnery/Turret_Horizontal_CS.h") && __has_include("gunnery/Cannon_Vertical_CS.h")
#include "gunnery/Cannon_Vertical_CS.h"
#include "gunnery/Turret_Horizontal_CS.h"
#else
#define TB_MOTOR_STAND_INS 1

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace Halvard::Gearwork {

/// Stand-in for the turret traverse: its motor's state only.
class Turret_Horizontal_CS : public engine::Component {
  public:
    /// Signed traverse rate in [-1, 1].
    float Current_Rate = 0.0f;
    /// The traverse motor runs.
    bool Is_Moving = false;

    static void DeclareFields(engine::FieldList<Turret_Horizontal_CS>& f) {
        f("Current_Rate", &Turret_Horizontal_CS::Current_Rate)("Is_Moving",
                                                               &Turret_Horizontal_CS::Is_Moving);
    }
};

/// Stand-in for the gun elevation: its motor's state only.
class Cannon_Vertical_CS : public engine::Component {
  public:
    /// Signed elevation rate in [-1, 1].
    float Current_Rate = 0.0f;
    /// The elevation motor runs.
    bool Is_Moving = false;

    static void DeclareFields(engine::FieldList<Cannon_Vertical_CS>& f) {
        f("Current_Rate", &Cannon_Vertical_CS::Current_Rate)("Is_Moving",
                                                             &Cannon_Vertical_CS::Is_Moving);
    }
};

}  // namespace Halvard::Gearwork
#endif
