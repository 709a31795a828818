/*
 * Keeps hover and press counts for a widget and shows its state as a tint and a press scale.
 * OnPointer updates the counts first, then passes the event to HandlePointer if the widget can be
 * used. RefreshVisual derives the look from the current state, and disabling the component resets
 * both.
 */
#include "platform/ui/Selectable.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/CanvasGroup.h"

namespace engine {

bool Selectable::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) {
        return false;
    }
    // The walk starts at the widget's own object, and one enabled group that is not interactable
    // anywhere above blocks it. A disabled group has no say.
    for (const Transform* t = &transform(); t != nullptr; t = t->parent()) {
        const CanvasGroup* group = t->gameObject().GetComponent<CanvasGroup>();
        if (group != nullptr && group->enabled() && !group->interactable) {
            return false;
        }
    }
    return true;
}

void Selectable::ApplyPressScale(bool pressed) {
    const bool want = pressed && pressedScale != 1.0f;
    // Acting only on a change keeps baseScale_ the unpressed scale; otherwise a second call at 0.9
    // would shrink the widget to 0.81.
    if (want == scaled_) {
        return;
    }
    if (want) {
        baseScale_ = transform().localScale();
        transform().SetLocalScale(baseScale_ * glm::vec3(pressedScale, pressedScale, 1.0f));
    } else {
        transform().SetLocalScale(baseScale_);
    }
    scaled_ = want;
}

void Selectable::RefreshVisual() {
    ApplyPressScale(isPressed() && IsInteractable());
    Graphic* graphic = targetGraphic.get();
    if (graphic == nullptr) {
        return;
    }
    // The order sets the priority: disabled beats pressed, and pressed beats highlighted.
    if (!IsInteractable()) {
        graphic->SetTint(disabledColor);
    } else if (isPressed()) {
        graphic->SetTint(pressedColor);
    } else if (isHighlighted()) {
        graphic->SetTint(highlightedColor);
    } else {
        graphic->SetTint(normalColor);
    }
}

bool Selectable::HandlesPointer(PointerEventType type) const {
    switch (type) {
        case PointerEventType::PointerEnter:
        case PointerEventType::PointerExit:
        case PointerEventType::PointerDown:
        case PointerEventType::PointerUp:
            // Always accepted, because the counts in OnPointer depend on these four.
            return true;
        default:
            return WantsPointer(type);
    }
}

void Selectable::OnPointer(PointerEventType type, const PointerEventData& data) {
    switch (type) {
        case PointerEventType::PointerEnter:
            ++hoverCount_;
            break;
        case PointerEventType::PointerExit:
            // Held at zero because OnDisable may have cleared the count before a late exit
            // arrives.
            hoverCount_ = hoverCount_ > 0 ? hoverCount_ - 1 : 0;
            break;
        case PointerEventType::PointerDown:
            if (IsInteractable()) {
                ++pressCount_;
            }
            break;
        case PointerEventType::PointerUp:
            // Lowered even when the widget is no longer interactable, so a press cannot stick if
            // it was disabled while held.
            pressCount_ = pressCount_ > 0 ? pressCount_ - 1 : 0;
            break;
        default:
            break;
    }
    if (IsInteractable()) {
        HandlePointer(type, data);
    }
}

void Selectable::Awake() {
    if (!targetGraphic) {
        targetGraphic = GetComponent<Graphic>();
    }
}

void Selectable::OnDisable() {
    hoverCount_ = 0;
    pressCount_ = 0;
    ApplyPressScale(false);
    if (Graphic* graphic = targetGraphic.get()) {
        graphic->SetTint(normalColor);
    }
}

}  // namespace engine
