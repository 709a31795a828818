#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"
#include "platform/ui/UiLayout.h"

namespace engine {

/// A screen-space overlay: the root of a UI tree covering the whole screen. Root canvases
/// draw in ascending sort order (ties: the order they were enabled); within a canvas,
/// children draw after (on top of) their parents and later siblings on top of earlier ones.
/// A canvas below another canvas is treated as a plain container.
class Canvas : public Component {
  public:
    static void DeclareFields(FieldList<Canvas>& f) { f("sortOrder", &Canvas::sortOrder); }

    /// Drawing and hit order among root canvases; higher is on top.
    int sortOrder = 0;

    /// True when no ancestor carries a canvas.
    bool isRootCanvas() const;
    /// Pixels per reference unit: the CanvasScaler's factor, or 1 without one.
    float scaleFactor(int screenWidth, int screenHeight) const;
    /// The layout covering the screen in reference units (origin at the bottom-left).
    UiLayout RootLayout(int screenWidth, int screenHeight) const;

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
