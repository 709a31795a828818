/*
 * Opens at most two FreeType faces on demand and hands out the atlases built on them. Get finds or
 * builds an atlas, and building one asks Face to open the font file on its first request. Atlases
 * keep a raw face pointer, so both places that close faces drop the atlases first.
 */
#include "platform/ui/FontCache.h"

#include "platform/core/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace engine {

FontCache::FontCache() {
    files_[0] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    files_[1] = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    if (FT_Init_FreeType(&library_) != 0) {
        Log::Error("FreeType could not start; text draws as boxes");
        library_ = nullptr;
    }
}

FontCache::~FontCache() {
    atlases_.clear();
    for (FT_FaceRec_*& face : faces_) {
        if (face != nullptr) {
            FT_Done_Face(face);
            face = nullptr;
        }
    }
    if (library_ != nullptr) {
        FT_Done_FreeType(library_);
    }
}

// References returned by earlier Get calls dangle after this.
void FontCache::SetFontFiles(std::string regular, std::string bold) {
    atlases_.clear();
    for (int i = 0; i < 2; ++i) {
        if (faces_[i] != nullptr) {
            FT_Done_Face(faces_[i]);
            faces_[i] = nullptr;
        }
        tried_[i] = false;
    }
    files_[0] = std::move(regular);
    files_[1] = std::move(bold);
}

FT_FaceRec_* FontCache::Face(bool bold) {
    const int i = bold ? 1 : 0;
    if (!tried_[i]) {
        // Marked before opening, so a bad file is tried and logged once rather than on every
        // request.
        tried_[i] = true;
        if (library_ != nullptr && FT_New_Face(library_, files_[i].c_str(), 0, &faces_[i]) != 0) {
            Log::Error("cannot open font '{}'; its text draws as boxes", files_[i]);
            faces_[i] = nullptr;
        }
    }
    return faces_[i];
}

FontAtlas& FontCache::Get(bool bold, int pixelSize, int outlineQuarters) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    outlineQuarters = std::clamp(outlineQuarters, 0, 128);
    // The key holds the clamped values, so sizes 0 and 1 share one atlas; 6 quarters give a 1.5
    // pixel outline.
    auto& slot = atlases_[{bold, pixelSize, outlineQuarters}];
    if (!slot) {
        slot = std::make_unique<FontAtlas>(Face(bold), pixelSize,
                                           static_cast<float>(outlineQuarters) * 0.25f);
    }
    return *slot;
}

}  // namespace engine
