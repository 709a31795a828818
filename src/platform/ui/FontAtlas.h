#pragma once

#include "platform/render/UiDrawList.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

struct FT_FaceRec_;

namespace engine {

/// One glyph packed into an atlas: its pixel rectangle and its metrics in pixels.
struct AtlasGlyph {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    /// Offset from the pen position to the bitmap's left edge.
    float bearingX = 0.0f;
    /// Offset from the baseline up to the bitmap's top edge.
    float bearingY = 0.0f;
    /// How far the pen moves after this glyph.
    float advance = 0.0f;
};

/// The glyphs of one font face at one pixel size, rendered on demand into a shared RGBA
/// image (white, coverage in alpha). A character the face lacks is drawn as a hollow box.
/// Without a face (font missing) every character is a box. An outline atlas holds every
/// glyph grown by a round pen of `outlinePixels`, each side, so one copy of a text drawn
/// from it is the text's outline.
class FontAtlas {
  public:
    /// `face` may be null; the atlas does not own it.
    FontAtlas(FT_FaceRec_* face, int pixelSize, float outlinePixels = 0.0f);
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    /// The glyph of a Unicode code point, rendering it on first use.
    const AtlasGlyph& Get(uint32_t codepoint);
    /// The atlas image the glyph rectangles refer to.
    const UiImage& image() const { return image_; }
    /// The pixel size the glyphs are rendered at.
    int pixelSize() const { return pixelSize_; }
    /// Pixels each glyph is grown by on every side (0: a plain atlas).
    int outlineMargin() const { return margin_; }
    /// Distance from the baseline up to the top of the tallest glyphs, in pixels.
    float ascender() const { return ascender_; }
    /// Distance from the baseline down to the bottom (negative), in pixels.
    float descender() const { return descender_; }
    /// Baseline-to-baseline distance, in pixels.
    float lineHeight() const { return lineHeight_; }

  private:
    // Reserves a w x h rectangle, growing the image when needed; false when full.
    bool Reserve(int w, int h, int& x, int& y);
    const AtlasGlyph& Box(uint32_t codepoint);
    void Blit(const uint8_t* coverage, int pitch, int w, int h, int x, int y);
    // Places a glyph's coverage (grown by the outline first, if any); false when full.
    bool Store(const uint8_t* coverage, int pitch, AtlasGlyph& glyph);

    FT_FaceRec_* face_;
    int pixelSize_;
    float outline_ = 0.0f;
    int margin_ = 0;
    std::vector<uint8_t> grown_;
    float ascender_ = 0.0f;
    float descender_ = 0.0f;
    float lineHeight_ = 0.0f;
    UiImage image_;
    int shelfX_ = 1;
    int shelfY_ = 1;
    int shelfHeight_ = 0;
    bool fullWarned_ = false;
    std::unordered_map<uint32_t, AtlasGlyph> glyphs_;
};

}  // namespace engine
