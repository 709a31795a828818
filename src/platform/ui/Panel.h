#pragma once

#include "platform/ui/Graphic.h"

namespace engine {

/// A rounded, shaded panel drawn from generated nine-sliced shapes: a vertical colour
/// gradient, an optional outline and an optional soft drop shadow. The base of the game's
/// panels, buttons and bars; a corner radius of half the height makes a pill, of half a
/// square's side a circle.
class Panel : public Graphic {
  public:
    static void DeclareFields(FieldList<Panel>& f) {
        DeclareGraphicFields(f);
        f("gradient", &Panel::gradient)("cornerRadius", &Panel::cornerRadius)(
            "outlineWidth", &Panel::outlineWidth)("outlineColor", &Panel::outlineColor)(
            "shadowColor", &Panel::shadowColor)("shadowOffset", &Panel::shadowOffset)(
            "shadowBlur", &Panel::shadowBlur);
    }

    /// Multiplies the colour at the bottom edge (white: no gradient); the top shows `color`.
    glm::vec4 gradient{1.0f};
    /// Corner radius in reference units, at most half the shorter side.
    float cornerRadius = 16.0f;
    /// Width of the outline inside the edge, in reference units (0: none).
    float outlineWidth = 0.0f;
    /// Colour of the outline.
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    /// Colour of the drop shadow (alpha 0: none).
    glm::vec4 shadowColor{0.0f, 0.0f, 0.0f, 0.0f};
    /// Offset of the shadow in reference units.
    glm::vec2 shadowOffset{0.0f, -6.0f};
    /// How far the shadow's edge fades each way, in reference units.
    float shadowBlur = 12.0f;

    void Populate(UiDrawContext& context, const UiLayout& layout,
                  const glm::vec4& finalColor) override;
};

}  // namespace engine
