#pragma once

#include "platform/scene/Fields.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandler.h"

#include <glm/glm.hpp>

namespace engine {

/// Base of interactive widgets (button, toggle, slider, dropdown): the interactable flag
/// (also cleared by a non-interactable CanvasGroup above) and the colour tint of its target
/// graphic for the normal, highlighted (pointer over), pressed and disabled states.
class Selectable : public PointerHandler {
  public:
    /// Reacts to pointers; a non-interactable widget still catches them but does nothing.
    bool interactable = true;
    /// The graphic tinted by state; the graphic on the same object when left empty.
    Ref<Graphic> targetGraphic;
    glm::vec4 normalColor{1.0f};
    glm::vec4 highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    glm::vec4 pressedColor{0.784f, 0.784f, 0.784f, 1.0f};
    glm::vec4 disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
    /// Scale of the widget's object while pressed (1: unchanged), so a button visibly gives
    /// under the finger.
    float pressedScale = 1.0f;

    /// Interactable, enabled, and no CanvasGroup above forbids interaction.
    bool IsInteractable() const;
    /// Sets the interactable flag.
    void SetInteractable(bool value) { interactable = value; }
    /// Some pointer is pressed on it.
    bool isPressed() const { return pressCount_ > 0; }
    /// Some pointer is over it.
    bool isHighlighted() const { return hoverCount_ > 0; }

    /// Brings the visuals up to date (tint, and a subclass's own parts); the UI system calls
    /// it before every draw.
    virtual void RefreshVisual();

    bool HandlesPointer(PointerEventType type) const override;
    void OnPointer(PointerEventType type, const PointerEventData& data) override;

  protected:
    template <class C>
    static void DeclareSelectableFields(FieldList<C>& f) {
        f("interactable", static_cast<bool C::*>(&C::interactable))(
            "targetGraphic", static_cast<Ref<Graphic> C::*>(&C::targetGraphic))(
            "normalColor", static_cast<glm::vec4 C::*>(&C::normalColor))(
            "highlightedColor", static_cast<glm::vec4 C::*>(&C::highlightedColor))(
            "pressedColor", static_cast<glm::vec4 C::*>(&C::pressedColor))(
            "disabledColor", static_cast<glm::vec4 C::*>(&C::disabledColor))(
            "pressedScale", static_cast<float C::*>(&C::pressedScale));
    }

    void Awake() override;
    void OnDisable() override;
    /// Extra event types a subclass handles (besides enter, exit, down and up).
    virtual bool WantsPointer(PointerEventType type) const {
        (void)type;
        return false;
    }
    /// Receives every handled event after the state tracking; only while interactable.
    virtual void HandlePointer(PointerEventType type, const PointerEventData& data) {
        (void)type;
        (void)data;
    }

  private:
    void ApplyPressScale(bool pressed);

    int hoverCount_ = 0;
    int pressCount_ = 0;
    bool scaled_ = false;  // the pressed scale is applied
    glm::vec3 baseScale_{1.0f};
};

}  // namespace engine
