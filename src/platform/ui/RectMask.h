#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace engine {

/// Clips everything below its object (its own graphics included) to the object's rectangle
/// on screen, for drawing and for pointer hits: a scrolling list or a sliding panel stays
/// inside its frame. Nested masks clip to the overlap of their rectangles.
class RectMask : public Component {
  public:
    static void DeclareFields(FieldList<RectMask>& f) { f("padding", &RectMask::padding); }

    /// Grows (positive) or shrinks (negative) the clip rectangle on every side, in
    /// reference units.
    float padding = 0.0f;
};

}  // namespace engine
