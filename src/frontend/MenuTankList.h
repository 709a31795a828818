#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <string>
#include "frontend/TankSelect.h"

/// Fills the selection screen's tank list from the tank catalogue at creation, so names,
/// prices, property records and menu models come from the one file the battle reads too.
/// Each catalogue entry gives "name", "price" and "properties"; its menu model is the
/// template named by "showcase", else `showcasePrefix` followed by the two-digit tank id.
class MenuTankList : public engine::Component {
  public:
    static void DeclareFields(engine::FieldList<MenuTankList>& f) {
        f("tankSelect", &MenuTankList::tankSelect)("catalogue", &MenuTankList::catalogue)(
            "showcasePrefix", &MenuTankList::showcasePrefix)("loaded", &MenuTankList::loaded);
    }

    /// The list to fill; its arrays are left alone when they already hold tanks.
    engine::Ref<TankSelect> tankSelect;
    /// The catalogue file under the assets folder.
    std::string catalogue = "tanks.json";
    /// Menu model template names: this prefix and the two-digit tank id.
    std::string showcasePrefix = "ShowcaseTank";
    /// Tanks taken from the catalogue.
    int loaded = 0;

  protected:
    void Awake() override;
};
