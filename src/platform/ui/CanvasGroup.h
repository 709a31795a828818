#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace engine {

/// Fades and locks a UI subtree: its alpha multiplies every graphic below, and it can make
/// the subtree non-interactable or let pointers pass through it.
class CanvasGroup : public Component {
  public:
    static void DeclareFields(FieldList<CanvasGroup>& f) {
        f("alpha", &CanvasGroup::alpha)("interactable", &CanvasGroup::interactable)(
            "blocksRaycasts", &CanvasGroup::blocksRaycasts);
    }

    /// Opacity multiplier of the subtree, 0 to 1.
    float alpha = 1.0f;
    /// False makes every selectable below non-interactable.
    bool interactable = true;
    /// False lets pointers pass through every graphic below.
    bool blocksRaycasts = true;
};

}  // namespace engine
