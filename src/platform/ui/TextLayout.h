#pragma once

#include "platform/ui/FontAtlas.h"
#include "platform/ui/TextAnchor.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

/// One glyph placed in an element's local units, with its atlas pixel rectangle.
struct LaidGlyph {
    uint32_t codepoint = 0;
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    int atlasX = 0;
    int atlasY = 0;
    int atlasWidth = 0;
    int atlasHeight = 0;
};

/// How a text is placed in its rectangle.
struct TextLayoutSettings {
    TextAnchor alignment = TextAnchor::UpperLeft;
    /// Break lines at spaces (or inside a word that is too long) to fit the width.
    bool wrap = true;
    /// Line distance as a multiple of the font's.
    float lineSpacing = 1.0f;
};

/// Lays UTF-8 text out into glyph quads: line breaks, word wrap and the nine alignments.
/// Keeps its scratch buffers between calls.
class TextLayout {
  public:
    /// Decodes UTF-8; malformed bytes become U+FFFD.
    static void DecodeUtf8(std::string_view text, std::vector<uint32_t>& out);

    /// Places `text` inside [rectMin, rectMax] (local units, `unitsPerPixel` local units per
    /// atlas pixel). Appends the glyphs to `out` when given; returns the size of the text
    /// block in local units.
    glm::vec2 Run(std::string_view text, FontAtlas& atlas, float unitsPerPixel,
                  const glm::vec2& rectMin, const glm::vec2& rectMax,
                  const TextLayoutSettings& settings, std::vector<LaidGlyph>* out);

  private:
    std::vector<uint32_t> codepoints_;
    std::vector<std::pair<size_t, size_t>> lines_;
};

}  // namespace engine
