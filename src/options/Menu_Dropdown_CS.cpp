/*
 * Fills a dropdown from Templates_Array and keeps Selected_Template in step with it. Option and
 * array indexes must stay equal, because On_Value_Changed uses the dropdown's value directly as an
 * array index. LateUpdate separately places the widget over a world object.
 */
#include "options/Menu_Dropdown_CS.h"

#include "platform/render/Camera.h"
#include "platform/scene/Template.h"
#include "platform/scene/World.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

namespace Halvard::Gearwork {

void Menu_Dropdown_CS::Awake() {
    thisTransform = &transform();
    Dropdown = GetComponent<engine::Dropdown>();
    if (Dropdown == nullptr) {
        return;
    }
    Dropdown->ClearOptions();
    std::vector<std::string> names;
    for (const engine::TemplateRef& templ : Templates_Array) {
        // An empty slot still gets an entry, otherwise the later options would point at the wrong
        // templates.
        names.push_back(templ ? templ->name() : "Empty");
    }
    Dropdown->AddOptions(names);
    Dropdown->RefreshShownValue();
    if (Default_Value >= 0 && Default_Value < static_cast<int>(Templates_Array.size())) {
        Dropdown->SetValue(Default_Value);
    }
    // Called directly because the subscription is made further down; it also covers a
    // Default_Value outside the array.
    On_Value_Changed();
    if (Title_Text) {
        Title_Text->SetText(gameObject().name());
    }
    Dropdown->onValueChanged.Subscribe(*this, [this](int) { On_Value_Changed(); });
}

void Menu_Dropdown_CS::On_Value_Changed() {
    if (Dropdown == nullptr) {
        return;
    }
    const int index = Dropdown->value();
    // A value outside the array selects no template.
    Selected_Template = index >= 0 && index < static_cast<int>(Templates_Array.size())
                            ? Templates_Array[static_cast<size_t>(index)]
                            : nullptr;
}

void Menu_Dropdown_CS::LateUpdate() {
    engine::GameObject* symbol = Symbol_Transform.get();
    engine::Camera* camera = engine::Camera::Main(world());
    engine::UiRect* rect = GetComponent<engine::UiRect>();
    if (symbol == nullptr || camera == nullptr || rect == nullptr) {
        return;
    }
    const engine::Transform& t = symbol->transform();
    // The offset is applied in world space before projection, so its length on screen varies with
    // the view.
    rect->SetPosition(camera->WorldToScreenPoint(t.position() + t.forward() * Offset));
}

}  // namespace Halvard::Gearwork
