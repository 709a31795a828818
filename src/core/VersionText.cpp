/*
 * Writes the label once, at Start; an object without one is left alone.
 */
#include "core/VersionText.h"

#include "platform/scene/World.h"
#include "platform/ui/Text.h"

void VersionText::Start() {
    if (auto* label = GetComponent<engine::Text>()) {
        label->SetText("Version: " + world().screen().version);
    }
}
