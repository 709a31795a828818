/*
 * Turns an image component into mesh geometry for the current draw pass. Populate first resolves
 * the sprite, then picks one path by image type: a nine-slice, a single quad, or a triangle fan
 * for a partial radial fill. Straight fills and aspect fitting only change the quad's corners and
 * texture coordinates before it is added. A sliced image without a usable sprite falls through to
 * the plain quad, so its colour still shows.
 */
#include "platform/ui/Image.h"

#include "platform/core/MathUtil.h"
#include "platform/ui/SpriteLoader.h"
#include "platform/ui/UiMeshBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

void Image::SetFillAmount(float amount) {
    fillAmount = math::Clamp01(amount);
}

void Image::Populate(UiDrawContext& context, const UiLayout& layout, const glm::vec4& finalColor) {
    // A sprite set from code skips the load, and clearing the path after a failure keeps later
    // calls from trying it again.
    if (!sprite && !spritePath.empty()) {
        sprite = context.sprites.Load(spritePath);
        if (!sprite) {
            spritePath.clear();  // reported once; draw untextured from now on
        }
    }
    const UiImage* image = sprite.get();
    glm::vec2 lo = layout.min;
    glm::vec2 hi = layout.max;
    if (type == ImageType::Sliced && image != nullptr && image->width > 0 && image->height > 0) {
        // The border is in sprite pixels, so it is divided by ppu for the drawn size but by the
        // sprite size for the texture. A border of 16 on a 64 pixel sprite at ppu 2 draws 8 units
        // wide and samples 0.25 of the image.
        const float ppu = pixelsPerUnit > 0.0f ? pixelsPerUnit : 1.0f;
        const glm::vec4 uvBorder{border.x / static_cast<float>(image->width),
                                 border.y / static_cast<float>(image->height),
                                 border.z / static_cast<float>(image->width),
                                 border.w / static_cast<float>(image->height)};
        context.mesh.AddNineSlice(image, layout, lo, hi, border / ppu, uvBorder, finalColor,
                                  finalColor);
        return;
    }
    if (preserveAspect && type == ImageType::Simple && image != nullptr && image->width > 0 &&
        image->height > 0) {
        const glm::vec2 size = hi - lo;
        const float aspect = static_cast<float>(image->width) / static_cast<float>(image->height);
        glm::vec2 fitted = size;
        // Shrinks only the side that is too long. A square sprite in a 200 by 100 rectangle has
        // aspect 1 against 2, so the width becomes 100 and 50 units stay empty on each side.
        if (size.x / std::max(size.y, 1e-6f) > aspect) {
            fitted.x = size.y * aspect;
        } else {
            fitted.y = size.x / aspect;
        }
        const glm::vec2 centre = 0.5f * (lo + hi);
        lo = centre - 0.5f * fitted;
        hi = centre + 0.5f * fitted;
    }
    // uv = (u left, v bottom, u right, v top); image rows run top to bottom.
    glm::vec4 uv{0.0f, 1.0f, 1.0f, 0.0f};
    if (type == ImageType::Filled) {
        // Clamped again because the field is public and can be set without SetFillAmount.
        const float amount = math::Clamp01(fillAmount);
        if (amount <= 0.0f) {
            return;
        }
        if (fillMethod == FillMethod::Radial360) {
            // A full dial needs no fan and falls through to the quad below.
            if (amount < 1.0f) {
                PopulateRadial(context, layout, image, finalColor, amount);
                return;
            }
        } else if (fillMethod == FillMethod::Horizontal) {
            // The rectangle and its texture range are cut by the same share, so the sprite is
            // revealed rather than squeezed.
            const float w = (hi.x - lo.x) * amount;
            if (fillOrigin == 0) {
                hi.x = lo.x + w;
                uv.z = amount;
            } else {
                lo.x = hi.x - w;
                uv.x = 1.0f - amount;
            }
        } else {
            const float h = (hi.y - lo.y) * amount;
            if (fillOrigin == 0) {
                hi.y = lo.y + h;
                // v runs downwards, so a fill of 0.25 from the bottom samples v from 1 up to 0.75.
                uv.w = 1.0f - amount;
            } else {
                lo.y = hi.y - h;
                uv.y = amount;
            }
        }
    }
    const std::array<glm::vec2, 4> corners{layout.ToScreen(lo), layout.ToScreen({lo.x, hi.y}),
                                           layout.ToScreen(hi), layout.ToScreen({hi.x, lo.y})};
    context.mesh.AddQuad(image, corners, uv, finalColor);
}

void Image::PopulateRadial(UiDrawContext& context, const UiLayout& layout, const UiImage* image,
                           const glm::vec4& color, float amount) const {
    // Angles are measured in the rectangle's normalised square, so corners sit at 45°.
    static constexpr float kOriginAngles[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
    static constexpr float kCorners[4] = {45.0f, 135.0f, 225.0f, 315.0f};
    // Clamped because fillOrigin is a plain int that indexes the table.
    const float start = kOriginAngles[std::clamp(fillOrigin, 0, 3)];
    const float sweep = amount * 360.0f;
    const float direction = fillClockwise ? -1.0f : 1.0f;

    // Boundary points as offsets from the start angle: start, corners inside, end.
    std::array<float, 6> offsets{};
    // Six slots are enough: the start, at most four corners and the end.
    int count = 0;
    offsets[count++] = 0.0f;
    for (float corner : kCorners) {
        const float offset = math::Repeat(direction * (corner - start), 360.0f);
        if (offset > 0.0f && offset < sweep) {
            // Insertion keeps the offsets ascending.
            int at = count++;
            // Corners can arrive out of order: clockwise from the bottom their offsets come as
            // 225, 135, 45, 315. Stopping at index 1 keeps the start in slot 0.
            while (at > 1 && offsets[static_cast<size_t>(at - 1)] > offset) {
                offsets[static_cast<size_t>(at)] = offsets[static_cast<size_t>(at - 1)];
                --at;
            }
            offsets[static_cast<size_t>(at)] = offset;
        }
    }
    offsets[static_cast<size_t>(count++)] = sweep;

    const glm::vec2 center = 0.5f * (layout.min + layout.max);
    const glm::vec2 half = 0.5f * (layout.max - layout.min);
    auto point = [&](float offset, glm::vec2& uvOut) {
        const float angle = (start + direction * offset) * math::kDeg2Rad;
        glm::vec2 d{std::cos(angle), std::sin(angle)};
        // Dividing by the larger component pushes the direction from the unit circle out to the
        // square's edge, so 45 degrees lands on the corner (1, 1). The larger one is at least
        // about 0.7, so this never divides by zero.
        d /= std::max(std::abs(d.x), std::abs(d.y));
        uvOut = {0.5f * (d.x + 1.0f), 1.0f - 0.5f * (d.y + 1.0f)};
        return layout.ToScreen(center + d * half);
    };
    context.mesh.UseImage(image);
    const uint32_t c = context.mesh.AddVertex(layout.ToScreen(center), {0.5f, 0.5f}, color);
    glm::vec2 uv;
    uint32_t previous = context.mesh.AddVertex(point(offsets[0], uv), uv, color);
    // Each triangle joins the centre to two neighbouring boundary points. Half a dial clockwise
    // from the top has offsets 0, 45, 135 and 180, giving three triangles.
    for (int i = 1; i < count; ++i) {
        const uint32_t next =
            context.mesh.AddVertex(point(offsets[static_cast<size_t>(i)], uv), uv, color);
        context.mesh.AddTriangle(c, previous, next);
        previous = next;
    }
}

}  // namespace engine
