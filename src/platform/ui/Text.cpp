/*
 * Draws a string as textured quads, one per visible glyph, on top of optional shadow and outline
 * copies. Populate runs for each draw and compares the current settings with those of the last
 * build; on a difference Rebuild picks a size, fetches the font atlas and lays the glyphs out
 * again. The laid glyphs, the atlas and the units-per-pixel factor belong together, since the
 * drawing helpers combine all three.
 */
#include "platform/ui/Text.h"

#include "platform/ui/FontCache.h"
#include "platform/ui/UiMeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Sizes are chosen in reference units, while the atlas is made in whole screen pixels;
// unitsPerPixel converts its measurements back.
void Text::Rebuild(UiDrawContext& context, const UiLayout& layout) {
    const float scale = layout.canvasScale;
    TextLayoutSettings settings{alignment, wrap, lineSpacing};
    const glm::vec2 size = layout.size();
    int chosen = fontSize;
    if (bestFit && !text.empty()) {
        // Measure at the largest size, guess from the ratio, then step down until it fits.
        const int lo = std::max(1, std::min(minSize, maxSize));
        // Keeps 1 <= lo <= hi, which std::clamp below requires.
        const int hi = std::max(lo, maxSize);
        auto fits = [&](int s) {
            FontAtlas& atlas = context.fonts.Get(bold, static_cast<int>(std::lround(s * scale)));
            const float upp = static_cast<float>(s) / static_cast<float>(atlas.pixelSize());
            const glm::vec2 block =
                context.textLayout.Run(text, atlas, upp, layout.min, layout.max, settings, nullptr);
            // The small tolerance keeps float rounding from rejecting a block that exactly fills
            // the rectangle.
            return block.x <= size.x + 1e-3f && block.y <= size.y + 1e-3f;
        };
        FontAtlas& big = context.fonts.Get(bold, static_cast<int>(std::lround(hi * scale)));
        const float upp = static_cast<float>(hi) / static_cast<float>(big.pixelSize());
        const glm::vec2 block =
            context.textLayout.Run(text, big, upp, layout.min, layout.max, settings, nullptr);
        chosen = hi;
        if (block.x > size.x || block.y > size.y) {
            // The tighter direction decides: a 200 by 50 block at size 40 in a 100 by 50 rectangle
            // gives ratio 0.5 and size 20. An empty extent counts as 1 to avoid dividing by zero.
            const float ratio = std::min(block.x > 0.0f ? size.x / block.x : 1.0f,
                                         block.y > 0.0f ? size.y / block.y : 1.0f);
            chosen = std::clamp(static_cast<int>(std::floor(hi * ratio)), lo, hi);
            // The ratio is only an estimate, because wrapping can break lines differently at
            // another size. Each check is a full layout pass, so there are at most four steps
            // down, and none below lo.
            for (int tries = 0; tries < 4 && chosen > lo && !fits(chosen); ++tries) {
                --chosen;
            }
        }
    }
    shownSize_ = chosen;
    // Size 14 at scale 1.3 is 18.2, so an 18 pixel atlas is used with 14 / 18 units per pixel,
    // which cancels the rounding. The minimum of 1 keeps that division valid at tiny scales.
    const int pixelSize = std::max(1, static_cast<int>(std::lround(chosen * scale)));
    atlas_ = &context.fonts.Get(bold, pixelSize);
    const float unitsPerPixel = static_cast<float>(chosen) / static_cast<float>(pixelSize);
    unitsPerPixel_ = unitsPerPixel;
    // Run appends to the list, so the glyphs of the previous build must go first.
    glyphs_.clear();
    context.textLayout.Run(text, *atlas_, unitsPerPixel, layout.min, layout.max, settings,
                           &glyphs_);

    // Records the inputs of this build for the staleness test in Populate; a setting added to the
    // layout needs an entry in both places.
    builtText_ = text;
    builtSize_ = size;
    builtScale_ = scale;
    builtFontSize_ = fontSize;
    builtAlignment_ = alignment;
    builtBold_ = bold;
    builtWrap_ = wrap;
    builtBestFit_ = bestFit;
    builtLineSpacing_ = lineSpacing;
}

void Text::Populate(UiDrawContext& context, const UiLayout& layout, const glm::vec4& finalColor) {
    const bool stale = atlas_ == nullptr || builtText_ != text || builtSize_ != layout.size() ||
                       builtScale_ != layout.canvasScale || builtFontSize_ != fontSize ||
                       builtAlignment_ != alignment || builtBold_ != bold || builtWrap_ != wrap ||
                       builtBestFit_ != bestFit || builtLineSpacing_ != lineSpacing;
    if (stale) {
        Rebuild(context, layout);
    }
    // Also the case for text made only of spaces, which yields no quads.
    if (glyphs_.empty()) {
        return;
    }
    // Shadow and outline colours take the fade and tint the main colour got.
    const float fade = color.a > 0.0f ? finalColor.a / color.a : 0.0f;
    // With a main alpha of 0.8 drawn at 0.4 the fade is 0.5, so a shadow alpha of 0.5 becomes
    // 0.25.
    auto shade = [&](const glm::vec4& c) {
        return glm::vec4(glm::vec3(c) * glm::vec3(tint()), c.a * fade);
    };
    // Later quads cover earlier ones, hence shadow, then outline, then the text itself.
    if (shadowColor.a > 0.0f) {
        AddGlyphs(context, layout, shadowOffset, shade(shadowColor));
    }
    if (outlineColor.a > 0.0f && outlineWidth > 0.0f) {
        AddOutline(context, layout, shade(outlineColor));
    }
    AddGlyphs(context, layout, glm::vec2(0.0f), finalColor);
}

void Text::AddGlyphs(UiDrawContext& context, const UiLayout& layout, const glm::vec2& offset,
                     const glm::vec4& color) const {
    const UiImage& image = atlas_->image();
    const float w = static_cast<float>(image.width);
    const float h = static_cast<float>(image.height);
    for (const LaidGlyph& g : glyphs_) {
        const glm::vec2 lo = g.min + offset;
        const glm::vec2 hi = g.max + offset;
        const std::array<glm::vec2, 4> corners{layout.ToScreen(lo), layout.ToScreen({lo.x, hi.y}),
                                               layout.ToScreen(hi), layout.ToScreen({hi.x, lo.y})};
        // Layout y grows upwards but atlas rows grow downwards, so the lower corners take the
        // larger v. A glyph at row 64, 32 high, in a 256 high atlas runs from 0.375 at its bottom
        // to 0.25 at its top.
        const glm::vec4 uv{
            static_cast<float>(g.atlasX) / w, static_cast<float>(g.atlasY + g.atlasHeight) / h,
            static_cast<float>(g.atlasX + g.atlasWidth) / w, static_cast<float>(g.atlasY) / h};
        context.mesh.AddQuad(&image, corners, uv, color);
    }
}

void Text::AddOutline(UiDrawContext& context, const UiLayout& layout,
                      const glm::vec4& color) const {
    // One copy of the glyphs grown by the outline's width, from an atlas made for it.
    const float pixels = outlineWidth / std::max(unitsPerPixel_, 1e-6f);
    // Outline widths are rounded to quarter pixels, at least one: 1.5 units at 0.5 units per pixel
    // is 3 pixels, or 12 quarters. Nearby widths thus ask for the same atlas.
    const int quarters = std::max(1, static_cast<int>(std::lround(pixels * 4.0f)));
    FontAtlas& outlined = context.fonts.Get(bold, atlas_->pixelSize(), quarters);
    const UiImage& image = outlined.image();
    const float w = static_cast<float>(image.width);
    const float h = static_cast<float>(image.height);
    // The outlined glyph is larger by the margin on each side, so its quad grows equally to stay
    // centred on the plain glyph.
    const glm::vec2 grow(static_cast<float>(outlined.outlineMargin()) * unitsPerPixel_);
    for (const LaidGlyph& g : glyphs_) {
        const AtlasGlyph& o = outlined.Get(g.codepoint);
        if (o.width <= 0 || o.height <= 0) {
            continue;
        }
        const glm::vec2 lo = g.min - grow;
        const glm::vec2 hi = g.max + grow;
        const std::array<glm::vec2, 4> corners{layout.ToScreen(lo), layout.ToScreen({lo.x, hi.y}),
                                               layout.ToScreen(hi), layout.ToScreen({hi.x, lo.y})};
        const glm::vec4 uv{static_cast<float>(o.x) / w, static_cast<float>(o.y + o.height) / h,
                           static_cast<float>(o.x + o.width) / w, static_cast<float>(o.y) / h};
        context.mesh.AddQuad(&image, corners, uv, color);
    }
}

}  // namespace engine
