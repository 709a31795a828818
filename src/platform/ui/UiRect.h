#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"
#include "platform/ui/UiLayout.h"

#include <glm/glm.hpp>

#include <array>

namespace engine {

/// The screen rectangle of a UI element, placed inside its parent's rectangle like a common
/// engine's rect transform: anchors (fractions of the parent), a pivot (fraction of itself),
/// an anchored position and a size delta, all in the canvas's reference units. The object's
/// Transform adds a local scale (x, y) and a rotation about Z around the pivot.
/// An object under a canvas without a UiRect fills its parent's rectangle.
class UiRect : public Component {
  public:
    static void DeclareFields(FieldList<UiRect>& f) {
        f("anchorMin", &UiRect::anchorMin)("anchorMax", &UiRect::anchorMax)(
            "pivot", &UiRect::pivot)("anchoredPosition", &UiRect::anchoredPosition)(
            "sizeDelta", &UiRect::sizeDelta)("z", &UiRect::z);
    }

    /// Lower-left anchor as a fraction of the parent rectangle.
    glm::vec2 anchorMin{0.5f, 0.5f};
    /// Upper-right anchor as a fraction of the parent rectangle.
    glm::vec2 anchorMax{0.5f, 0.5f};
    /// The point of this rectangle that is placed and rotated about, as a fraction of it.
    glm::vec2 pivot{0.5f, 0.5f};
    /// Offset of the pivot from the anchor point, in reference units.
    glm::vec2 anchoredPosition{0.0f};
    /// Size beyond the anchors' span, in reference units (the size when both anchors meet).
    glm::vec2 sizeDelta{100.0f, 100.0f};
    /// A depth carried along with the position (screen points from a camera keep it).
    float z = 0.0f;

    /// This element's layout given its parent's.
    UiLayout Compute(const UiLayout& parent) const;

    /// The current layout, computed through the parent chain and the canvas.
    UiLayout Layout() const;
    /// The corners on screen: bottom-left, top-left, top-right, bottom-right.
    std::array<glm::vec2, 4> GetWorldCorners() const { return Layout().Corners(); }
    /// True when a screen point (pixels from the bottom-left) is inside the rectangle.
    bool Contains(const glm::vec2& screenPoint) const { return Layout().Contains(screenPoint); }
    /// Size in reference units.
    glm::vec2 size() const { return Layout().size(); }
    /// Screen position of the pivot in pixels, with `z` as the third coordinate.
    glm::vec3 position() const;
    /// Moves the pivot to a screen position in pixels (changes anchoredPosition) and keeps
    /// its z.
    void SetPosition(const glm::vec3& screenPosition);
    /// Sets the anchored position.
    void SetAnchoredPosition(const glm::vec2& position) { anchoredPosition = position; }
    /// Sets both anchors, the pivot stays.
    void SetAnchors(const glm::vec2& min, const glm::vec2& max) {
        anchorMin = min;
        anchorMax = max;
    }

    /// The layout of any object: its canvas's screen layout for a root canvas, its
    /// UiRect's layout, or its parent's layout when it has no UiRect.
    static UiLayout LayoutOf(const GameObject& object);
    /// The layout of the whole screen at scale 1.
    static UiLayout ScreenLayout(int width, int height);
};

}  // namespace engine
