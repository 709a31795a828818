#pragma once

#include "platform/ui/Graphic.h"
#include "platform/ui/TextAnchor.h"
#include "platform/ui/TextLayout.h"

#include <string>
#include <vector>

namespace engine {

class FontAtlas;

/// A text label: UTF-8 text in its rectangle, DejaVu Sans (or its bold), aligned by one of
/// nine anchors, wrapped at spaces, optionally shrunk to fit (best fit). Characters the font
/// lacks show as boxes.
class Text : public Graphic {
  public:
    static void DeclareFields(FieldList<Text>& f) {
        DeclareGraphicFields(f);
        f("text", &Text::text)("fontSize", &Text::fontSize)("alignment", &Text::alignment)(
            "bold", &Text::bold)("wrap", &Text::wrap)("lineSpacing", &Text::lineSpacing)(
            "bestFit", &Text::bestFit)("minSize", &Text::minSize)("maxSize", &Text::maxSize)(
            "shadowColor", &Text::shadowColor)("shadowOffset", &Text::shadowOffset)(
            "outlineColor", &Text::outlineColor)("outlineWidth", &Text::outlineWidth);
        f.Range("fontSize", 1, 500).Range("minSize", 1, 500).Range("maxSize", 1, 500);
    }

    Text() { color = {0.196f, 0.196f, 0.196f, 1.0f}; }

    /// The text shown, UTF-8.
    std::string text;
    /// Font size in reference units.
    int fontSize = 14;
    /// Placement in the rectangle.
    TextAnchor alignment = TextAnchor::UpperLeft;
    /// Use the bold face.
    bool bold = false;
    /// Break lines to fit the width.
    bool wrap = true;
    /// Line distance as a multiple of the font's.
    float lineSpacing = 1.0f;
    /// Shrink (or grow) the size between minSize and maxSize to fit the rectangle.
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;
    /// Colour of a drop shadow drawn behind the glyphs (alpha 0: none).
    glm::vec4 shadowColor{0.0f, 0.0f, 0.0f, 0.0f};
    /// Offset of the drop shadow in reference units.
    glm::vec2 shadowOffset{2.0f, -2.0f};
    /// Colour of an outline around the glyphs (alpha 0: none).
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 0.0f};
    /// Width of the outline in reference units.
    float outlineWidth = 1.5f;

    /// Sets the text.
    void SetText(std::string value) { text = std::move(value); }

    /// The font size used at the last draw (differs from fontSize with best fit).
    int shownFontSize() const { return shownSize_; }
    /// Number of glyph quads at the last draw.
    size_t glyphCount() const { return glyphs_.size(); }

    void Populate(UiDrawContext& context, const UiLayout& layout,
                  const glm::vec4& finalColor) override;

  private:
    void Rebuild(UiDrawContext& context, const UiLayout& layout);
    void AddGlyphs(UiDrawContext& context, const UiLayout& layout, const glm::vec2& offset,
                   const glm::vec4& color) const;
    void AddOutline(UiDrawContext& context, const UiLayout& layout, const glm::vec4& color) const;

    // The layout is cached and rebuilt only when something it depends on changes.
    std::vector<LaidGlyph> glyphs_;
    FontAtlas* atlas_ = nullptr;
    float unitsPerPixel_ = 1.0f;
    std::string builtText_;
    glm::vec2 builtSize_{-1.0f};
    float builtScale_ = -1.0f;
    int builtFontSize_ = -1;
    int shownSize_ = 0;
    TextAnchor builtAlignment_ = TextAnchor::UpperLeft;
    bool builtBold_ = false;
    bool builtWrap_ = true;
    bool builtBestFit_ = false;
    float builtLineSpacing_ = 1.0f;
};

}  // namespace engine
