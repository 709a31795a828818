#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"
#include "platform/ui/UiDrawContext.h"
#include "platform/ui/UiLayout.h"

#include <glm/glm.hpp>

namespace engine {

/// Base of visible UI elements (images and texts): a colour, and whether the element takes
/// pointer hits. It fills its object's rectangle.
class Graphic : public Component {
  public:
    /// Colour with alpha, multiplied with the texture.
    glm::vec4 color{1.0f};
    /// Pointers hit this element (and the events go to it and its ancestors).
    bool raycastTarget = true;

    /// The colour a selectable (button state) multiplies in.
    const glm::vec4& tint() const { return tint_; }
    /// Sets the state colour multiplied in by a selectable.
    void SetTint(const glm::vec4& tint) { tint_ = tint; }
    /// Sets the colour.
    void SetColor(const glm::vec4& c) { color = c; }

    /// Adds this element's triangles to the overlay in the given layout, with the final
    /// colour (colour × tint × group alpha).
    virtual void Populate(UiDrawContext& context, const UiLayout& layout,
                          const glm::vec4& finalColor) = 0;

  protected:
    template <class C>
    static void DeclareGraphicFields(FieldList<C>& f) {
        f("color", static_cast<glm::vec4 C::*>(&C::color))(
            "raycastTarget", static_cast<bool C::*>(&C::raycastTarget));
    }

  private:
    glm::vec4 tint_{1.0f};
};

}  // namespace engine
