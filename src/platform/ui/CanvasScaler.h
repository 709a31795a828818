#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <glm/vec2.hpp>

namespace engine {

/// How a canvas scales its reference units to pixels.
enum class UiScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

/// Scales a canvas (on the same object) to the screen. With ScaleWithScreenSize the factor
/// blends the width ratio and the height ratio to the reference resolution in log space:
/// 2^lerp(log2(w / refW), log2(h / refH), matchWidthOrHeight).
class CanvasScaler : public Component {
  public:
    static void DeclareFields(FieldList<CanvasScaler>& f) {
        f("uiScaleMode", &CanvasScaler::uiScaleMode)("scaleFactor", &CanvasScaler::scaleFactor)(
            "referenceResolution", &CanvasScaler::referenceResolution)(
            "matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
    }

    /// Constant factor or scaling with the screen.
    UiScaleMode uiScaleMode = UiScaleMode::ScaleWithScreenSize;
    /// The factor in ConstantPixelSize mode.
    float scaleFactor = 1.0f;
    /// The resolution the layout was designed for.
    glm::vec2 referenceResolution{800.0f, 600.0f};
    /// 0 follows the width, 1 the height, between blends.
    float matchWidthOrHeight = 0.0f;

    /// Pixels per reference unit for a screen of this size (never below a tiny positive).
    float ScaleFactor(int screenWidth, int screenHeight) const;
};

}  // namespace engine
