#include "platform/render/RenderScaleController.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kStep = 0.05f;
constexpr float kWindowSeconds = 0.5f;

float Quantize(float scale) {
    return std::round(scale / kStep) * kStep;
}
}  // namespace

void RenderScaleController::Reset(float scale) {
    scale_ = scale;
    windowTime_ = 0.0f;
    windowFrames_ = 0;
    settleFrames_ = 30;
}

float RenderScaleController::Update(float frameSeconds, float targetFps, float minimum,
                                    float maximum) {
    scale_ = std::clamp(scale_, minimum, maximum);
    if (settleFrames_ > 0) {
        --settleFrames_;
        return scale_;
    }
    windowTime_ += std::max(0.0f, frameSeconds);
    ++windowFrames_;
    if (windowTime_ < kWindowSeconds || targetFps <= 0.0f) {
        return scale_;
    }
    const float average = windowTime_ / static_cast<float>(windowFrames_);
    windowTime_ = 0.0f;
    windowFrames_ = 0;
    const float budget = 1.0f / targetFps;
    if (average > budget * 1.08f) {
        // Drawing cost grows with the pixel count, the square of the scale; the rest of
        // the frame does not shrink, so take at most three steps at once.
        const float wanted = scale_ * std::sqrt(budget / average);
        const float drop = std::clamp(scale_ - wanted, kStep, 3.0f * kStep);
        scale_ = Quantize(scale_ - drop);
    } else if (average < budget * 0.75f) {
        // Only step up when the larger picture should still fit with room to spare, so the
        // scale does not swing between two values.
        const float up = scale_ + kStep;
        if (average * (up * up) / (scale_ * scale_) < budget * 0.9f) {
            scale_ = Quantize(up);
        }
    }
    scale_ = std::clamp(scale_, minimum, maximum);
    return scale_;
}

}  // namespace engine
