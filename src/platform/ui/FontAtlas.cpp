/*
 * Renders glyphs of one face at one pixel size on demand and packs them into a growing RGBA image.
 * Get answers from the glyph map; on a miss FreeType renders the glyph, Store thickens it if an
 * outline is set, Reserve finds room and Blit copies the coverage. A codepoint the face cannot
 * supply gets a hollow box, and a glyph that cannot be stored gets zero size but keeps its
 * advance. These outcomes are cached too, so a codepoint is not tried twice.
 */
#include "platform/ui/FontAtlas.h"

#include "platform/core/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace engine {

namespace {
constexpr int kAtlasWidth = 512;
constexpr int kInitialHeight = 128;
constexpr int kMaxHeight = 4096;
// The empty pixel between glyphs keeps filtered sampling from picking up a neighbour's edge.
constexpr int kPadding = 1;
// Lies above the last Unicode codepoint, 0x10FFFF, so the box can share the map with real
// characters.
constexpr uint32_t kBoxKey = 0xFFFFFFFFu;
}  // namespace

FontAtlas::FontAtlas(FT_FaceRec_* face, int pixelSize, float outlinePixels)
    : face_(face), pixelSize_(std::max(1, pixelSize)) {
    // Infinity, NaN and non-positive widths all leave the outline off.
    if (std::isfinite(outlinePixels) && outlinePixels > 0.0f) {
        outline_ = std::min(outlinePixels, 32.0f);
        // The margin is the outline rounded to whole pixels, but at least 1: 1.4 gives 1, 1.5
        // gives 2 and 0.3 gives 1.
        margin_ = std::max(1, static_cast<int>(std::floor(outline_ + 0.5f)));
    }
    image_.width = kAtlasWidth;
    image_.height = kInitialHeight;
    image_.rgba.assign(static_cast<size_t>(kAtlasWidth) * kInitialHeight * 4, 0);
    // White everywhere so the colour comes from the vertices; coverage lives in alpha.
    for (size_t i = 0; i < image_.rgba.size(); i += 4) {
        image_.rgba[i] = image_.rgba[i + 1] = image_.rgba[i + 2] = 255;
    }
    if (face_ != nullptr && FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixelSize_)) == 0) {
        // FreeType reports these metrics in 1/64 pixel.
        ascender_ = static_cast<float>(face_->size->metrics.ascender) / 64.0f;
        descender_ = static_cast<float>(face_->size->metrics.descender) / 64.0f;
        lineHeight_ = static_cast<float>(face_->size->metrics.height) / 64.0f;
    } else {
        // A null face makes Get answer every request with the box. The made-up metrics follow the
        // size: 20 pixels give 16, -4 and 24.
        face_ = nullptr;
        ascender_ = 0.8f * static_cast<float>(pixelSize_);
        descender_ = -0.2f * static_cast<float>(pixelSize_);
        lineHeight_ = 1.2f * static_cast<float>(pixelSize_);
    }
}

bool FontAtlas::Reserve(int w, int h, int& x, int& y) {
    // Refuses what would not fit even on an empty shelf; the widest glyph accepted is 510 pixels.
    if (w + 2 * kPadding > image_.width) {
        return false;
    }
    // Glyphs fill a shelf from left to right, and the tallest sets its height. After a shelf at y
    // 1 with height 20, the next starts at 1 + 20 + 1 = 22.
    if (shelfX_ + w + kPadding > image_.width) {
        shelfY_ += shelfHeight_ + kPadding;
        shelfX_ = kPadding;
        shelfHeight_ = 0;
    }
    // Loops because one doubling may not be enough for a tall glyph; from 128 the height can
    // double five times.
    while (shelfY_ + h + kPadding > image_.height) {
        if (image_.height * 2 > kMaxHeight) {
            return false;
        }
        // Rows keep their positions when the image grows downwards.
        const size_t oldSize = image_.rgba.size();
        image_.height *= 2;
        image_.rgba.resize(static_cast<size_t>(image_.width) * image_.height * 4, 0);
        for (size_t i = oldSize; i < image_.rgba.size(); i += 4) {
            image_.rgba[i] = image_.rgba[i + 1] = image_.rgba[i + 2] = 255;
        }
    }
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + kPadding;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

void FontAtlas::Blit(const uint8_t* coverage, int pitch, int w, int h, int x, int y) {
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            const size_t at = (static_cast<size_t>(y + row) * image_.width + (x + col)) * 4;
            // Source rows advance by pitch, not by width, because FreeType may pad them.
            image_.rgba[at + 3] = coverage[row * pitch + col];
        }
    }
    // Raised after the pixels are written, so a holder of an earlier copy can tell that it is out
    // of date.
    ++image_.version;
}

bool FontAtlas::Store(const uint8_t* coverage, int pitch, AtlasGlyph& glyph) {
    if (margin_ > 0) {
        // Each texel takes the strongest coverage within the pen's reach, weighted down
        // over the pen's last pixel so the outline's rim stays smooth.
        const int m = margin_;
        const int w = glyph.width + 2 * m;
        const int h = glyph.height + 2 * m;
        grown_.assign(static_cast<size_t>(w) * h, 0);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                float best = 0.0f;
                for (int dy = -m; dy <= m; ++dy) {
                    // Maps the enlarged grid back to the source, whose first row lies m rows in;
                    // positions outside it count as empty.
                    const int sy = y - m + dy;
                    if (sy < 0 || sy >= glyph.height) {
                        continue;
                    }
                    for (int dx = -m; dx <= m; ++dx) {
                        const int sx = x - m + dx;
                        if (sx < 0 || sx >= glyph.width) {
                            continue;
                        }
                        // With an outline of 2, a source pixel at distance 1 has reach 1.5 and
                        // counts fully, one at distance 2 has 0.5 and counts half, and one at
                        // distance 3 is out of reach.
                        const float reach =
                            outline_ + 0.5f - std::sqrt(static_cast<float>(dx * dx + dy * dy));
                        if (reach <= 0.0f) {
                            continue;
                        }
                        const float c =
                            static_cast<float>(coverage[sy * pitch + sx]) * std::min(reach, 1.0f);
                        best = std::max(best, c);
                    }
                }
                grown_[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(std::lround(best));
            }
        }
        glyph.width = w;
        glyph.height = h;
        // The bitmap grew by m on each side, so its origin moves left and up by m to keep the
        // letter in place. The advance is untouched, so an outline does not change the spacing.
        glyph.bearingX -= static_cast<float>(m);
        glyph.bearingY += static_cast<float>(m);
        // Points at the shared scratch buffer, which the next outlined glyph overwrites; Blit
        // copies it before then.
        coverage = grown_.data();
        pitch = w;
    }
    if (!Reserve(glyph.width, glyph.height, glyph.x, glyph.y)) {
        return false;
    }
    Blit(coverage, pitch, glyph.width, glyph.height, glyph.x, glyph.y);
    return true;
}

const AtlasGlyph& FontAtlas::Box(uint32_t codepoint) {
    auto found = glyphs_.find(kBoxKey);
    if (found == glyphs_.end()) {
        // A hollow rectangle, half an em wide and as tall as a capital letter.
        AtlasGlyph box;
        // The minimum sizes leave a hole of at least 1 by 2 pixels inside the border.
        box.width = std::max(3, pixelSize_ / 2);
        box.height = std::max(4, static_cast<int>(std::lround(pixelSize_ * 0.7f)));
        box.bearingX = std::max(1.0f, pixelSize_ * 0.08f);
        // A top bearing equal to the height puts the bottom edge on the baseline.
        box.bearingY = static_cast<float>(box.height);
        box.advance = box.width + 2.0f * box.bearingX;
        std::vector<uint8_t> pixels(static_cast<size_t>(box.width) * box.height, 0);
        for (int r = 0; r < box.height; ++r) {
            for (int c = 0; c < box.width; ++c) {
                if (r == 0 || c == 0 || r == box.height - 1 || c == box.width - 1) {
                    pixels[static_cast<size_t>(r) * box.width + c] = 255;
                }
            }
        }
        if (!Store(pixels.data(), box.width, box)) {
            // With no room left the box becomes invisible but still advances the text.
            box.width = box.height = 0;
        }
        found = glyphs_.emplace(kBoxKey, box).first;
    }
    if (codepoint != kBoxKey) {
        // Gives the codepoint its own entry for the same atlas area, so the box's pixels are
        // stored only once.
        return glyphs_.emplace(codepoint, found->second).first->second;
    }
    return found->second;
}

const AtlasGlyph& FontAtlas::Get(uint32_t codepoint) {
    if (auto found = glyphs_.find(codepoint); found != glyphs_.end()) {
        return found->second;
    }
    if (face_ == nullptr) {
        return Box(codepoint);
    }
    const FT_UInt index = FT_Get_Char_Index(face_, codepoint);
    // Index 0 is FreeType's answer for a character the face lacks.
    if (index == 0) {
        return Box(codepoint);
    }
    // Faces are shared between sizes: select this atlas's size before loading.
    if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixelSize_)) != 0 ||
        FT_Load_Glyph(face_, index, FT_LOAD_RENDER) != 0) {
        return Box(codepoint);
    }
    // The slot belongs to the face and is overwritten by the next load, so everything needed is
    // copied out here.
    const FT_GlyphSlot slot = face_->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    AtlasGlyph glyph;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    glyph.bearingX = static_cast<float>(slot->bitmap_left);
    glyph.bearingY = static_cast<float>(slot->bitmap_top);
    glyph.advance = static_cast<float>(slot->advance.x) / 64.0f;
    // A space has no bitmap: it skips the atlas and is cached with its advance alone.
    if (glyph.width > 0 && glyph.height > 0) {
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || !Store(bitmap.buffer, bitmap.pitch, glyph)) {
            if (!fullWarned_) {
                Log::Warning("font atlas at {} px cannot hold more glyphs", pixelSize_);
                // Limits the warning to one per atlas.
                fullWarned_ = true;
            }
            glyph.width = glyph.height = 0;
        }
    }
    return glyphs_.emplace(codepoint, glyph).first->second;
}

}  // namespace engine
