#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace Halvard::Gearwork {

class Tank_ID_Control_CS;

/// One per battle scene: sets the collision matrix the tank parts rely on, shows or hides
/// the touch controls (and in keyboard-and-mouse play lets the mouse fire), and builds each
/// tank's TankProp.
class Game_Controller_CS : public engine::Component {
  public:
    /// The scene's controller: the first one created while no other exists.
    static Game_Controller_CS* instance;

    /// True: the game is driven by the touch controls; false: keyboard and mouse.
    bool isMobileInput = false;
    /// Root of the touch-control overlay; may be unset.
    engine::Ref<engine::GameObject> mobileInput;
    /// Take isMobileInput from the input-mode setting at creation (the battle scene does).
    bool useInputSetting = false;

    static void DeclareFields(engine::FieldList<Game_Controller_CS>& f) {
        f("isMobileInput", &Game_Controller_CS::isMobileInput)(
            "mobileInput", &Game_Controller_CS::mobileInput)("useInputSetting",
                                                             &Game_Controller_CS::useInputSetting);
    }

    /// Builds a new TankProp from the tree under `topScript` and stores it there.
    void StoreComponents(Tank_ID_Control_CS& topScript);

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace Halvard::Gearwork
