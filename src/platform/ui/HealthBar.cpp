/*
 * Turns a clamped value into a background quad, a fill quad and centred text around a screen
 * point. ScreenPoint projects the anchor through either a projector or a camera, and Draw takes
 * the resulting pixels and depth. The text string and its glyph layout are both cached and rebuilt
 * only when their inputs change. Enabling and disabling add and remove the bar at the world's
 * UiSystem, if it has one.
 */
#include "platform/ui/HealthBar.h"

#include "platform/core/MathUtil.h"
#include "platform/scene/World.h"
#include "platform/ui/FontCache.h"
#include "platform/ui/UiMeshBuilder.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

void HealthBar::SetValue(int value) {
    value_ = std::clamp(value, 0, maxValue_);
}

void HealthBar::SetMaxValue(int value) {
    maxValue_ = std::max(1, value);
    // A value of 80 drops to 50 when the maximum becomes 50; raising the maximum leaves it alone.
    value_ = std::clamp(value_, 0, maxValue_);
}

float HealthBar::fillAmount() const {
    // The guard matters because DeclareFields exposes maxValue_ directly, past the setter's
    // minimum of 1.
    return maxValue_ > 0 ? math::Clamp01(static_cast<float>(value_) / maxValue_) : 0.0f;
}

void HealthBar::UpdateText() {
    // textValue_ starts at -1, which SetValue cannot produce, so the first call builds the string.
    if (textValue_ == value_ && textMax_ == maxValue_ && textShowsMax_ == showMaxInText) {
        return;
    }
    text_ = showMaxInText ? std::to_string(value_) + "/" + std::to_string(maxValue_)
                          : std::to_string(value_);
    textValue_ = value_;
    textMax_ = maxValue_;
    textShowsMax_ = showMaxInText;
}

const std::string& HealthBar::text() {
    UpdateText();
    return text_;
}

void HealthBar::SetProjector(std::function<glm::vec3(const glm::vec3&)> projector) {
    projector_ = std::move(projector);
    // Only one projection source stays set; SetCamera likewise clears the projector.
    camera_.reset();
    project_ = nullptr;
}

glm::vec3 HealthBar::anchorPoint() const {
    return transform().position() + offset;
}

bool HealthBar::ScreenPoint(glm::vec3& out) const {
    if (projector_) {
        out = projector_(anchorPoint());
    } else if (Component* cam = camera_.get(); cam != nullptr && project_ != nullptr) {
        out = project_(*cam, anchorPoint());
    } else {
        return false;
    }
    return out.z >= 0.0f;
}

void HealthBar::Draw(UiDrawContext& context, const glm::vec3& screen) {
    float scale = 1.0f;
    if (referenceDistance > 0.0f && screen.z > math::kEpsilon) {
        // With a reference distance of 10, depth 20 gives scale 0.5, while depth 100 gives 0.1,
        // raised to 0.25.
        scale = math::Clamp(referenceDistance / screen.z, 0.25f, 2.0f);
    }
    const glm::vec2 half = 0.5f * size * scale;
    const glm::vec2 c{screen.x, screen.y};
    auto quad = [&](glm::vec2 lo, glm::vec2 hi, const glm::vec4& color) {
        const std::array<glm::vec2, 4> corners{lo, glm::vec2(lo.x, hi.y), hi,
                                               glm::vec2(hi.x, lo.y)};
        context.mesh.AddQuad(nullptr, corners, {0.0f, 1.0f, 1.0f, 0.0f}, color);
    };
    quad(c - half, c + half, backgroundColor);
    const float fill = fillAmount();
    if (fill > 0.0f) {
        // At a quarter full and half.x 50, the fill runs from c.x - 50 to c.x - 25.
        quad(c - half, {c.x - half.x + 2.0f * half.x * fill, c.y + half.y}, fillColor);
    }
    if (!showText) {
        return;
    }
    UpdateText();
    const int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * scale)));
    FontAtlas& atlas = context.fonts.Get(true, pixelSize);
    // Glyphs are laid out relative to the bar's centre, so a bar that only moves keeps its layout.
    if (&atlas != atlas_ || builtText_ != text_ || builtSize_ != half) {
        glyphs_.clear();
        context.textLayout.Run(text_, atlas, 1.0f, -half, half,
                               {TextAnchor::MiddleCenter, false, 1.0f}, &glyphs_);
        atlas_ = &atlas;
        builtText_ = text_;
        builtSize_ = half;
    }
    const UiImage& image = atlas.image();
    const float w = static_cast<float>(image.width);
    const float h = static_cast<float>(image.height);
    for (const LaidGlyph& g : glyphs_) {
        const glm::vec2 lo = c + g.min;
        const glm::vec2 hi = c + g.max;
        const std::array<glm::vec2, 4> corners{lo, glm::vec2(lo.x, hi.y), hi,
                                               glm::vec2(hi.x, lo.y)};
        // Computed on each draw from the current image size, because the atlas image can grow
        // after layout. The larger v belongs to the glyph's lower edge.
        const glm::vec4 uv{
            static_cast<float>(g.atlasX) / w, static_cast<float>(g.atlasY + g.atlasHeight) / h,
            static_cast<float>(g.atlasX + g.atlasWidth) / w, static_cast<float>(g.atlasY) / h};
        context.mesh.AddQuad(&image, corners, uv, textColor);
    }
}

void HealthBar::OnEnable() {
    if (UiSystem* ui = world().GetSystem<UiSystem>()) {
        ui->RegisterHealthBar(*this);
    }
}

void HealthBar::OnDisable() {
    if (UiSystem* ui = world().GetSystem<UiSystem>()) {
        ui->UnregisterHealthBar(*this);
    }
}

}  // namespace engine
