/*
 * Sets this object's direct children active or inactive, opposite to the buy button.
 */
#include "frontend/PurchaseHint.h"

#include "platform/scene/GameObject.h"

void PurchaseHint::LateUpdate() {
    // With no button assigned, the note stays hidden.
    const bool show = buyButton && !buyButton->activeSelf();
    for (size_t i = 0; i < transform().childCount(); ++i) {
        engine::GameObject& child = transform().GetChild(i)->gameObject();
        if (child.activeSelf() != show) {
            child.SetActive(show);
        }
    }
}
