#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace Halvard::Gearwork {

/// The desktop controls overlay of the battle HUD: F1 shows and hides the panel listing
/// the keys and mouse buttons; a small hint says so while the game is played by keyboard
/// and mouse.
class Controls_Help_CS : public engine::Component {
  public:
    /// The list of controls, hidden until F1.
    engine::Ref<engine::GameObject> panel;
    /// The "F1" hint, shown in keyboard-and-mouse play only.
    engine::Ref<engine::GameObject> hint;
    /// The panel is shown.
    bool isShown = false;

    static void DeclareFields(engine::FieldList<Controls_Help_CS>& f);

    /// Shows the panel when hidden and hides it when shown.
    void Toggle();

  protected:
    void Start() override;
    void Update() override;
};

}  // namespace Halvard::Gearwork
