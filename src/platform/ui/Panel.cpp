#include "platform/ui/Panel.h"

#include "platform/ui/ShapeSprites.h"
#include "platform/ui/SpriteLoader.h"
#include "platform/ui/UiMeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

using Middle = UiMeshBuilder::Middle;

// Whether the rounded rectangle [lo, hi] of corner radius `radius`, drawn opaque, covers
// the rectangle [a, b] fully: inside its tall or its wide band, `edge` clear of the soft rim.
bool Covers(const glm::vec2& lo, const glm::vec2& hi, float radius, float edge, const glm::vec2& a,
            const glm::vec2& b) {
    const bool tall =
        a.x >= lo.x + radius && b.x <= hi.x - radius && a.y >= lo.y + edge && b.y <= hi.y - edge;
    const bool wide =
        a.x >= lo.x + edge && b.x <= hi.x - edge && a.y >= lo.y + radius && b.y <= hi.y - radius;
    return tall || wide;
}

// The rounded rectangle a panel's fill draws, and whether it is opaque.
struct Fill {
    glm::vec2 lo{0.0f};
    glm::vec2 hi{0.0f};
    float radius = 0.0f;
    bool opaque = false;
};

// Adds a shape sprite nine-sliced over [lo, hi] with `border` local units and `uv` of the
// image at each corner: its opaque middle and inner edges without the image, or not at
// all where the opaque `cover` drawn later hides them.
void AddShape(UiDrawContext& context, const UiLayout& layout, const SlicedSprite& s,
              const glm::vec2& lo, const glm::vec2& hi, float border, float uv,
              const glm::vec4& bottom, const glm::vec4& top, const Fill* cover, float pixels) {
    const Middle open = s.plainMiddle ? Middle::Plain : Middle::Image;
    Middle middle = open;
    Middle edges = Middle::Plain;
    const float rim = s.rim > 0 ? static_cast<float>(s.rim) / static_cast<float>(s.border) : 0.0f;
    if (cover != nullptr && cover->opaque) {
        const glm::vec4 b = UiMeshBuilder::FitBorder(lo, hi, glm::vec4(border));
        // Two pixels clear of the fill's rim: a mask scaled up past its largest size has a
        // softer edge than one pixel.
        auto hidden = [&](const glm::vec2& a, const glm::vec2& c) {
            return a.x >= c.x || a.y >= c.y ||
                   Covers(cover->lo, cover->hi, cover->radius, 2.0f / pixels, a, c);
        };
        if (hidden({lo.x + b.x, lo.y + b.y}, {hi.x - b.z, hi.y - b.w})) {
            middle = Middle::Hidden;
        }
        // The four inner edge strips, between the rim and the middle.
        const glm::vec4 in = b * rim;
        if (rim > 0.0f && hidden({lo.x + b.x, lo.y + in.y}, {hi.x - b.z, lo.y + b.y}) &&
            hidden({lo.x + b.x, hi.y - b.w}, {hi.x - b.z, hi.y - in.w}) &&
            hidden({lo.x + in.x, lo.y + b.y}, {lo.x + b.x, hi.y - b.w}) &&
            hidden({hi.x - b.z, lo.y + b.y}, {hi.x - in.z, hi.y - b.w})) {
            edges = Middle::Hidden;
        }
    }
    context.mesh.AddNineSlice(s.image, layout, lo, hi, glm::vec4(border), glm::vec4(uv), bottom,
                              top, middle, open == Middle::Plain ? rim : 0.0f, edges);
}

// Adds a rounded rectangle [lo, hi] of corner radius `radius` (local units); `pixels` is
// screen pixels per local unit. Its middle is left out where `cover` hides it.
void AddRounded(UiDrawContext& context, const UiLayout& layout, glm::vec2 lo, glm::vec2 hi,
                float radius, float pixels, const glm::vec4& bottom, const glm::vec4& top,
                const Fill* cover = nullptr) {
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
    AddShape(context, layout, s, lo - glm::vec2(margin), hi + glm::vec2(margin), border, uv,
             grownBottom, grownTop, cover, pixels);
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
    const glm::vec4 top = finalColor;
    const glm::vec4 bottom = finalColor * gradient;
    const bool outlined = outlineWidth > 0.0f && outlineColor.a > 0.0f;

    // What the fill covers: the layers under it need no middle where it is opaque.
    Fill fill;
    fill.lo = layout.min;
    fill.hi = layout.max;
    fill.radius = radius;
    if (outlined) {
        const glm::vec2 inset(std::min(outlineWidth, 0.5f * std::min(size.x, size.y)));
        fill.lo += inset;
        fill.hi -= inset;
        fill.radius = std::max(0.0f, radius - outlineWidth);
    }
    const glm::vec2 fillSize = fill.hi - fill.lo;
    fill.radius = std::min(fill.radius, 0.5f * std::min(fillSize.x, fillSize.y));
    constexpr float kOpaque = 254.5f / 255.0f;
    fill.opaque = top.a >= kOpaque && bottom.a >= kOpaque && fill.radius * pixels >= 0.5f;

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
        const glm::vec2 lo = layout.min + shadowOffset - glm::vec2(margin);
        const glm::vec2 hi = layout.max + shadowOffset + glm::vec2(margin);
        AddShape(context, layout, s, lo, hi, border, uv, shadow, shadow, &fill, pixels);
    }

    if (outlined) {
        const glm::vec4 outline = shade(outlineColor);
        AddRounded(context, layout, layout.min, layout.max, radius, pixels, outline, outline,
                   &fill);
        AddRounded(context, layout, fill.lo, fill.hi, std::max(0.0f, radius - outlineWidth), pixels,
                   bottom, top);
    } else {
        AddRounded(context, layout, layout.min, layout.max, radius, pixels, bottom, top);
    }
}

}  // namespace engine
