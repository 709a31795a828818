#pragma once

#include "platform/render/UiDrawList.h"
#include "platform/ui/Graphic.h"

#include <memory>
#include <string>

namespace engine {

/// How an image is drawn: stretched over its rectangle, filled up to `fillAmount`, or
/// nine-sliced (corners kept at `border`, edges and middle stretched).
enum class ImageType { Simple = 0, Filled = 1, Sliced = 2 };
/// The shape of a fill.
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };
/// Where a fill starts: Horizontal 0 left / 1 right; Vertical 0 bottom / 1 top;
/// Radial360 0 bottom, 1 right, 2 top, 3 left.
enum class FillOrigin { LeftOrBottom = 0, RightOrTop = 1 };

/// A coloured rectangle, optionally textured with a sprite, optionally partly filled
/// (cool-down dials, bars).
class Image : public Graphic {
  public:
    static void DeclareFields(FieldList<Image>& f) {
        DeclareGraphicFields(f);
        // "type" names the component in data files, so data sets the image type as
        // "imageType".
        f("sprite", &Image::spritePath)("type", &Image::type)("imageType", &Image::type)(
            "fillMethod", &Image::fillMethod)("fillOrigin", &Image::fillOrigin)(
            "fillAmount", &Image::fillAmount)("fillClockwise", &Image::fillClockwise)(
            "border", &Image::border)("pixelsPerUnit", &Image::pixelsPerUnit)(
            "preserveAspect", &Image::preserveAspect);
    }

    /// Image file under the assets folder, loaded on first draw; empty: no texture.
    std::string spritePath;
    /// A sprite given from code; takes precedence over spritePath.
    std::shared_ptr<const UiImage> sprite;
    /// Simple or filled.
    ImageType type = ImageType::Simple;
    /// The fill's shape (for Filled).
    FillMethod fillMethod = FillMethod::Horizontal;
    /// The fill's start (see FillOrigin; 0 to 3 for Radial360).
    int fillOrigin = 0;
    /// How much is filled, 0 to 1 (for Filled).
    float fillAmount = 1.0f;
    /// Radial fills run clockwise.
    bool fillClockwise = true;
    /// Sliced: corner sizes in sprite pixels (left, bottom, right, top).
    glm::vec4 border{0.0f};
    /// Sliced: sprite pixels per reference unit for the corners.
    float pixelsPerUnit = 1.0f;
    /// Simple: keep the sprite's width-to-height ratio, centred in the rectangle.
    bool preserveAspect = false;

    /// Sets the fill amount, clamped to [0, 1].
    void SetFillAmount(float amount);

    void Populate(UiDrawContext& context, const UiLayout& layout,
                  const glm::vec4& finalColor) override;

  private:
    void PopulateRadial(UiDrawContext& context, const UiLayout& layout, const UiImage* image,
                        const glm::vec4& color, float amount) const;
};

}  // namespace engine
