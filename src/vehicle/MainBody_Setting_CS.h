#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace Halvard::Gearwork {

/// On a tank's main body (which carries its rigid body): the body's mass, and whether the
/// body is on screen, the level-of-detail switch of the tracks and visual wheels.
class MainBody_Setting_CS : public engine::Component {
  public:
    /// Mass given to the main body's rigid body at creation.
    float tankMass = 2000.0f;
    /// Template data; nothing reads it.
    int SIC = 10;
    /// True while the main body's renderer is visible to at least one camera.
    bool visibleFlag = true;

    static void DeclareFields(engine::FieldList<MainBody_Setting_CS>& f) {
        f("tankMass", &MainBody_Setting_CS::tankMass)("SIC", &MainBody_Setting_CS::SIC)(
            "visibleFlag", &MainBody_Setting_CS::visibleFlag);
    }

  protected:
    void Awake() override;
    void OnBecameVisible() override { visibleFlag = true; }
    void OnBecameInvisible() override { visibleFlag = false; }
};

}  // namespace Halvard::Gearwork
