#pragma once

#include "platform/ui/FontAtlas.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

struct FT_LibraryRec_;

namespace engine {

/// Owns FreeType and one glyph atlas per font style and pixel size, shared by every text.
/// A font file that cannot be opened is reported once; its atlases then draw boxes.
class FontCache {
  public:
    /// Default font files (DejaVu Sans, regular and bold).
    FontCache();
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    /// Replaces the font files; existing atlases are dropped.
    void SetFontFiles(std::string regular, std::string bold);
    /// The atlas of a style at a pixel size (at least 1), created on first use; with
    /// `outlineQuarters` > 0 its glyphs are grown by that many quarter pixels for outlines.
    FontAtlas& Get(bool bold, int pixelSize, int outlineQuarters = 0);
    /// Number of atlases made so far.
    size_t atlasCount() const { return atlases_.size(); }

  private:
    FT_FaceRec_* Face(bool bold);

    FT_LibraryRec_* library_ = nullptr;
    std::string files_[2];
    FT_FaceRec_* faces_[2] = {nullptr, nullptr};
    bool tried_[2] = {false, false};
    std::map<std::tuple<bool, int, int>, std::unique_ptr<FontAtlas>> atlases_;
};

}  // namespace engine
