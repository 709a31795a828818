/*
 * Finds a toggle's label by its child's name, so renaming that child in the data makes the lookup
 * yield null.
 */
#include "frontend/ToggleLabel.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

engine::Text* ToggleLabel(engine::Toggle* toggle) {
    if (toggle == nullptr) {
        return nullptr;
    }
    engine::Transform* child = toggle->transform().Find("Text");
    return child != nullptr ? child->gameObject().GetComponent<engine::Text>() : nullptr;
}
