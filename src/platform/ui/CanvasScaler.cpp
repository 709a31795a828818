/*
 * Turns a canvas's scaling settings and the screen size into one pixels-per-unit factor, keeping
 * no state between calls.
 */
#include "platform/ui/CanvasScaler.h"

#include "platform/core/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace engine {

float CanvasScaler::ScaleFactor(int screenWidth, int screenHeight) const {
    constexpr float kMin = 1e-4f;
    if (uiScaleMode == UiScaleMode::ConstantPixelSize) {
        return std::max(scaleFactor, kMin);
    }
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screenWidth <= 0 ||
        screenHeight <= 0) {
        return 1.0f;
    }
    const float logW = std::log2(static_cast<float>(screenWidth) / referenceResolution.x);
    const float logH = std::log2(static_cast<float>(screenHeight) / referenceResolution.y);
    // In log space opposite ratios cancel: double width and half height give 1 and -1, which a
    // match of 0.5 blends to 0, a factor of 1.
    const float blend = math::Lerp(logW, logH, math::Clamp01(matchWidthOrHeight));
    return std::max(std::exp2(blend), kMin);
}

}  // namespace engine
