/*
 * Breaks text into lines and places its glyphs in a rectangle, or only measures it. Run decodes
 * the UTF-8 into codepoints, splits them into index ranges at newlines and wrap points, then
 * measures and positions each range. Line breaking works in atlas pixels, and results are
 * converted to layout units. The codepoint and line lists are members refilled by each Run, so one
 * object cannot serve two runs at once.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>

namespace engine {

// The lead byte tells how many continuation bytes follow, each adding six bits: E2 82 AC starts as
// 2, becomes 0x82 and ends as 0x20AC. Malformed input becomes U+FFFD instead of stopping the
// layout with an error.
void TextLayout::DecodeUtf8(std::string_view text, std::vector<uint32_t>& out) {
    out.clear();
    constexpr uint32_t kReplacement = 0xFFFD;
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<uint8_t>(text[i]);
        int extra = 0;
        uint32_t cp = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            cp = lead & 0x07;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        if (i + static_cast<size_t>(extra) >= text.size()) {  // truncated sequence
            out.push_back(kReplacement);
            break;
        }
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (next & 0x3F);
        }
        if (!valid) {
            out.push_back(kReplacement);
            // Skips just the lead byte, so the bytes after it are decoded afresh: E2 41 42 gives
            // U+FFFD, A, B.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
}

// Returns the widest line and the block height in layout units. With a null out nothing is placed,
// which is how best fit measures; otherwise glyphs are appended to what out already holds.
glm::vec2 TextLayout::Run(std::string_view text, FontAtlas& atlas, float unitsPerPixel,
                          const glm::vec2& rectMin, const glm::vec2& rectMax,
                          const TextLayoutSettings& settings, std::vector<LaidGlyph>* out) {
    DecodeUtf8(text, codepoints_);
    lines_.clear();
    // The available width in atlas pixels, comparable with the glyph advances: 200 units at 0.5
    // units per pixel is 400.
    const float limit = (rectMax.x - rectMin.x) / unitsPerPixel;
    size_t lineStart = 0;
    size_t lastSpace = SIZE_MAX;
    float pen = 0.0f;
    const size_t n = codepoints_.size();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t cp = codepoints_[i];
        if (cp == '\n') {
            lines_.emplace_back(lineStart, i);
            lineStart = i + 1;
            pen = 0.0f;
            lastSpace = SIZE_MAX;
            continue;
        }
        const float advance = atlas.Get(cp).advance;
        // A space may overhang the edge without causing a break. Requiring i > lineStart leaves at
        // least one character on a line, however narrow the rectangle.
        if (settings.wrap && pen + advance > limit && i > lineStart && cp != ' ') {
            // Prefers the last space, which is dropped from both lines; a word with no space
            // before it on the line is split at the current character.
            if (lastSpace != SIZE_MAX && lastSpace > lineStart) {
                lines_.emplace_back(lineStart, lastSpace);
                lineStart = lastSpace + 1;
            } else {
                lines_.emplace_back(lineStart, i);
                lineStart = i;
            }
            pen = 0.0f;
            // Characters after the space move to the new line, so their width is counted again.
            // With advances of 10 and a limit of 40, "ab cd" overflows at d, and the new line
            // starts with pen = 10 for c.
            for (size_t k = lineStart; k < i; ++k) {
                pen += atlas.Get(codepoints_[k]).advance;
            }
            lastSpace = SIZE_MAX;
        }
        if (cp == ' ') {
            lastSpace = i;
        }
        pen += advance;
    }
    // The last line has no newline to close it. Empty text also gets one line here, so it has the
    // height of a line.
    lines_.emplace_back(lineStart, n);

    const float lineHeight = atlas.lineHeight() * settings.lineSpacing * unitsPerPixel;
    const float ascender = atlas.ascender() * unitsPerPixel;
    // Line spacing applies only between lines: ascender 12, descender -3, line height 20 and three
    // lines give 15 + 40 = 55.
    const float blockHeight = (atlas.ascender() - atlas.descender()) * unitsPerPixel +
                              static_cast<float>(lines_.size() - 1) * lineHeight;
    // The anchor's number encodes both directions, three columns to a row: 5 gives row 1 and
    // column 2, centred vertically and flush right. Reordering the enum would break this.
    const int row = static_cast<int>(settings.alignment) / 3;
    const int column = static_cast<int>(settings.alignment) % 3;
    float top = rectMax.y;
    if (row == 1) {
        top = 0.5f * (rectMin.y + rectMax.y) + 0.5f * blockHeight;
    } else if (row == 2) {
        top = rectMin.y + blockHeight;
    }

    float blockWidth = 0.0f;
    for (size_t line = 0; line < lines_.size(); ++line) {
        const auto [begin, end] = lines_[line];
        float width = 0.0f;
        for (size_t k = begin; k < end; ++k) {
            width += atlas.Get(codepoints_[k]).advance;
        }
        width *= unitsPerPixel;
        blockWidth = std::max(blockWidth, width);
        if (out == nullptr) {
            continue;
        }
        float x = rectMin.x;
        if (column == 1) {
            x = 0.5f * (rectMin.x + rectMax.x) - 0.5f * width;
        } else if (column == 2) {
            x = rectMax.x - width;
        }
        const float baseline = top - ascender - static_cast<float>(line) * lineHeight;
        for (size_t k = begin; k < end; ++k) {
            const AtlasGlyph& g = atlas.Get(codepoints_[k]);
            // Glyphs without pixels, such as a space, get no quad but still move x on.
            if (g.width > 0 && g.height > 0) {
                LaidGlyph laid;
                laid.codepoint = codepoints_[k];
                // bearingY reaches from the baseline to the glyph's top, so subtracting the height
                // gives its lower edge.
                laid.min = {x + g.bearingX * unitsPerPixel,
                            baseline + (g.bearingY - static_cast<float>(g.height)) * unitsPerPixel};
                laid.max = laid.min +
                           glm::vec2(static_cast<float>(g.width), static_cast<float>(g.height)) *
                               unitsPerPixel;
                laid.atlasX = g.x;
                laid.atlasY = g.y;
                laid.atlasWidth = g.width;
                laid.atlasHeight = g.height;
                out->push_back(laid);
            }
            x += g.advance * unitsPerPixel;
        }
    }
    return {blockWidth, blockHeight};
}

}  // namespace engine
