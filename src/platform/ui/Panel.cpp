#include "platform/ui/Panel.h"

#include "platform/ui/ShapeSprites.h"
#include "platform/ui/SpriteLoader.h"
#include "platform/ui/UiMeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Adds a rounded rectangle [lo, hi] of corner radius `radius` (local units); `pixels` is
// screen pixels per local unit.
void AddRounded(UiDrawContext& context, const UiLayout& layout, glm::vec2 lo, glm::vec2 hi,
                float radius, float pixels, const glm::vec4& bottom, const glm::vec4& top) {
    const glm::vec2 size = hi - lo;
    if (size.x <= 0.0f || size.y <= 0.0f) {
        return;
    }
    radius = std::min(radius, 0.5f * std::min(size.x, size.y));
    if (radius * pixels < 0.5f) {
        context.mesh.AddNineSlice(nullptr, layout, lo, hi, glm::vec4(0.0f), glm::vec4(0.0f), bottom,
                                  top);
        return;
    }
    const SlicedSprite& s =
        context.sprites.shapes().RoundedRect(static_cast<int>(std::lround(radius * pixels)));
    const float unitsPerTexel = radius / static_cast<float>(s.radius);
    const float margin = static_cast<float>(s.margin) * unitsPerTexel;
    const float border = static_cast<float>(s.border) * unitsPerTexel;
    const float uv = static_cast<float>(s.border) / static_cast<float>(s.size);
    // The image's soft edge lies outside the shape: grow the quad so the shape fills [lo, hi].
    const float h = size.y + 2.0f * margin;
    const glm::vec4 grownBottom = bottom + (top - bottom) * (-margin / size.y);
    const glm::vec4 grownTop = bottom + (top - bottom) * ((h - margin) / size.y);
    context.mesh.AddNineSlice(s.image, layout, lo - glm::vec2(margin), hi + glm::vec2(margin),
                              glm::vec4(border), glm::vec4(uv), grownBottom, grownTop);
}

}  // namespace

void Panel::Populate(UiDrawContext& context, const UiLayout& layout, const glm::vec4& finalColor) {
    // Screen pixels per local unit along x (canvas scale and any transform scale).
    const float pixels =
        std::max(1e-4f, glm::length(glm::vec2(layout.toScreen[0][0], layout.toScreen[0][1])));
    const float fade = color.a > 0.0f ? finalColor.a / color.a : 0.0f;
    const glm::vec4 tintColor = tint();
    auto shade = [&](const glm::vec4& c) {
        return glm::vec4(glm::vec3(c) * glm::vec3(tintColor), c.a * fade);
    };
    const glm::vec2 size = layout.size();
    const float radius = std::clamp(cornerRadius, 0.0f, 0.5f * std::min(size.x, size.y));

    if (shadowColor.a > 0.0f && shadowBlur > 0.0f) {
        const glm::vec4 shadow = shade(shadowColor);
        const float r = std::max(radius, 1.0f / pixels);
        const SlicedSprite& s =
            context.sprites.shapes().SoftShadow(static_cast<int>(std::lround(r * pixels)),
                                                static_cast<int>(std::lround(shadowBlur * pixels)));
        const float unitsPerTexel = r / static_cast<float>(s.radius);
        const float margin = static_cast<float>(s.margin) * unitsPerTexel;
        const float border = static_cast<float>(s.border) * unitsPerTexel;
        const float uv = static_cast<float>(s.border) / static_cast<float>(s.size);
        context.mesh.AddNineSlice(s.image, layout, layout.min + shadowOffset - glm::vec2(margin),
                                  layout.max + shadowOffset + glm::vec2(margin), glm::vec4(border),
                                  glm::vec4(uv), shadow, shadow);
    }

    const glm::vec4 top = finalColor;
    const glm::vec4 bottom = finalColor * gradient;
    if (outlineWidth > 0.0f && outlineColor.a > 0.0f) {
        const glm::vec4 outline = shade(outlineColor);
        AddRounded(context, layout, layout.min, layout.max, radius, pixels, outline, outline);
        const glm::vec2 inset(std::min(outlineWidth, 0.5f * std::min(size.x, size.y)));
        AddRounded(context, layout, layout.min + inset, layout.max - inset,
                   std::max(0.0f, radius - outlineWidth), pixels, bottom, top);
    } else {
        AddRounded(context, layout, layout.min, layout.max, radius, pixels, bottom, top);
    }
}

}  // namespace engine
