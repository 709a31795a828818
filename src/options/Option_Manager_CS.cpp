/*
 * Carries three option values from scene to scene and keeps them in step with the widgets. A
 * holder that wakes first copies the values of the holders it finds and destroys their objects,
 * then makes its own object persistent and subscribes to scene loads and to its widgets. From then
 * on widget changes flow into the fields, and each scene load writes the fields back into the
 * widgets.
 */
#include "options/Option_Manager_CS.h"

#include "options/SceneQuery.h"

#include "platform/scene/World.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Toggle.h"

#include <vector>

namespace Halvard::Gearwork {

void Option_Manager_CS::Awake() {
    for (Option_Manager_CS* other : FindAllInScene<Option_Manager_CS>(world())) {
        if (other == this) {
            continue;
        }
        // With several older holders the last in tree order wins. Input_Offset_Value is not
        // copied.
        Input_Type = other->Input_Type;
        Drive_Type = other->Drive_Type;
        Auto_Lead = other->Auto_Lead;
        world().Destroy(other->gameObject());
    }
    world().DontDestroyOnLoad(gameObject());
    world().sceneLoaded.Subscribe(*this,
                                  [this](const std::string& scene) { OnSceneLoaded(scene); });
    // The widgets bound in the scene report their changes here.
    if (Input_Dropdown) {
        Input_Dropdown->onValueChanged.Subscribe(*this,
                                                 [this](int v) { On_Value_Changed_Input(v); });
    }
    if (Drive_Dropdown) {
        Drive_Dropdown->onValueChanged.Subscribe(*this,
                                                 [this](int v) { On_Value_Changed_Drive(v); });
    }
    if (Lead_Toggle) {
        Lead_Toggle->onValueChanged.Subscribe(*this,
                                              [this](bool on) { On_Value_Changed_Lead(on); });
    }
}

void Option_Manager_CS::OnSceneLoaded(const std::string& scene) {
    (void)scene;
    if (Input_Dropdown) {
        // Undoes the offset added by the change handler: with the defaults, type 5 minus 4 selects
        // index 1.
        Input_Dropdown->SetValue(Input_Type - Input_Offset_Value);
    }
    if (Drive_Dropdown) {
        Drive_Dropdown->SetValue(Drive_Type);
    }
    if (Lead_Toggle) {
        Lead_Toggle->SetIsOn(Auto_Lead);
    }
}

void Option_Manager_CS::On_Value_Changed_Input(int value) {
    Input_Type = value + Input_Offset_Value;
}

void Option_Manager_CS::On_Value_Changed_Drive(int value) {
    Drive_Type = value;
}

void Option_Manager_CS::On_Value_Changed_Lead(bool toggle) {
    Auto_Lead = toggle;
}

}  // namespace Halvard::Gearwork
