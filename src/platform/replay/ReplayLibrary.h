#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace engine {

/// The recorded battles, for a menu: `Count` tells how many are kept and `PlayLast` asks
/// the application to show the newest. On a button (its own object's, or `button`) a click
/// plays the last battle; `label` (if set) reads "LAST BATTLE" or "NO BATTLE YET".
class ReplayLibrary : public Component {
  public:
    static void DeclareFields(FieldList<ReplayLibrary>& f) {
        f("button", &ReplayLibrary::button)("label", &ReplayLibrary::label);
        f.Op("Count", &ReplayLibrary::Count).Op("PlayLast", &ReplayLibrary::PlayLast);
    }

    /// The button that plays the last battle; its own object's Button when not set.
    Ref<Button> button;
    /// Shows whether there is a battle to watch.
    Ref<Text> label;

    /// Number of recorded battles kept.
    int Count();
    /// Asks for the newest recorded battle to be shown; false (with a warning) when there is
    /// none or the run has no replay viewer.
    bool PlayLast();

  protected:
    void Awake() override;
    void OnEnable() override;
};

}  // namespace engine
