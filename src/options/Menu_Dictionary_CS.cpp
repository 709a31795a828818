/*
 * Carries menu choices from one scene to the next. Create_Dictionary records the widgets by object
 * name, the holder survives the scene change, and Start of the holder in the next menu scene
 * writes the values back after its Awake has taken over the maps.
 */
#include "options/Menu_Dictionary_CS.h"

#include "options/Menu_Dropdown_CS.h"
#include "options/Menu_Slider_CS.h"
#include "options/SceneQuery.h"
#include "platform/scene/World.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"

namespace Halvard::Gearwork {

void Menu_Dictionary_CS::Awake() {
    for (Menu_Dictionary_CS* other : FindAllInScene<Menu_Dictionary_CS>(world())) {
        // A holder already due for destruction is skipped, so its maps can't replace the ones held
        // here.
        if (other == this || other->destroyRequested()) {
            continue;
        }
        Tank_Dictionary = std::move(other->Tank_Dictionary);
        Multiplier_Dictionary = std::move(other->Multiplier_Dictionary);
        world().Destroy(other->gameObject());
    }
    world().DontDestroyOnLoad(gameObject());
}

// Relies on the widgets' own Awake having run, as that sets Dropdown and This_Slider; widgets
// where they are null are skipped.
void Menu_Dictionary_CS::Start() {
    const std::vector<Menu_Dropdown_CS*> dropdowns = FindAllInScene<Menu_Dropdown_CS>(world());
    const std::vector<Menu_Slider_CS*> sliders = FindAllInScene<Menu_Slider_CS>(world());
    if (dropdowns.empty() && sliders.empty()) {
        world().Destroy(gameObject());  // nothing here to restore
        return;
    }
    if (Tank_Dictionary) {
        for (Menu_Dropdown_CS* dropdown : dropdowns) {
            auto found = Tank_Dictionary->find(dropdown->gameObject().name());
            if (found == Tank_Dictionary->end() || dropdown->Dropdown == nullptr) {
                continue;
            }
            for (size_t i = 0; i < dropdown->Templates_Array.size(); ++i) {
                // Matches the template, not its old index, so the choice survives a reordered
                // list. If it is no longer listed, the dropdown keeps its current selection; with
                // duplicates the first one is taken.
                if (dropdown->Templates_Array[i] == found->second) {
                    dropdown->Dropdown->SetValue(static_cast<int>(i));
                    break;
                }
            }
        }
    }
    if (Multiplier_Dictionary) {
        for (Menu_Slider_CS* slider : sliders) {
            auto found = Multiplier_Dictionary->find(slider->gameObject().name());
            if (found != Multiplier_Dictionary->end() && slider->This_Slider != nullptr) {
                slider->This_Slider->SetValue(found->second);
            }
        }
    }
}

// Each map is rebuilt only if the scene has widgets of its kind, so a scene with sliders alone
// keeps the earlier dropdown choices. Widgets that share an object name share one entry, and the
// last one visited wins.
void Menu_Dictionary_CS::Create_Dictionary() {
    const std::vector<Menu_Dropdown_CS*> dropdowns = FindAllInScene<Menu_Dropdown_CS>(world());
    if (!dropdowns.empty()) {
        Tank_Dictionary.emplace();
        for (Menu_Dropdown_CS* dropdown : dropdowns) {
            (*Tank_Dictionary)[dropdown->gameObject().name()] = dropdown->Selected_Template;
        }
    }
    const std::vector<Menu_Slider_CS*> sliders = FindAllInScene<Menu_Slider_CS>(world());
    if (!sliders.empty()) {
        Multiplier_Dictionary.emplace();
        for (Menu_Slider_CS* slider : sliders) {
            (*Multiplier_Dictionary)[slider->gameObject().name()] =
                slider->This_Slider != nullptr ? slider->This_Slider->value() : slider->Value;
        }
    }
}

}  // namespace Halvard::Gearwork
