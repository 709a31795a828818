#pragma once

#include "platform/render/UiDrawList.h"

#include <map>
#include <memory>
#include <utility>

namespace engine {

/// A generated image made for nine-slicing: its pixels and how many of them, from each
/// edge, are corner (the one middle texel stretches). `margin` pixels of the corner lie
/// outside the shape (room for its soft edge), so the shape's edge sits `margin` pixels in
/// from the image's edge.
struct SlicedSprite {
    const UiImage* image = nullptr;
    /// Corner pixels on each side (the image is square and symmetric).
    int border = 0;
    /// Pixels between the image edge and the shape edge.
    int margin = 0;
    /// The shape's corner radius in pixels.
    int radius = 0;
    /// Image width (and height) in pixels.
    int size = 0;
    /// The middle texel and all its neighbours are opaque white: the stretched middle can
    /// be drawn without the image.
    bool plainMiddle = false;
};

/// Rounded-rectangle masks and soft shadows drawn in code, white with the shape in alpha,
/// made once per pixel size and kept: panels and buttons tint and nine-slice them, so one
/// small image serves every panel of that corner radius.
class ShapeSprites {
  public:
    /// Largest corner radius (and blur) in pixels a sprite is made with; larger corners
    /// scale the largest one up.
    static constexpr int kMaxRadius = 96;

    /// A rounded rectangle with an anti-aliased edge, made at the nearest of a few radii
    /// between 1 and kMaxRadius (the returned sprite says which).
    const SlicedSprite& RoundedRect(int radius);
    /// The soft shadow of a rounded rectangle: opaque inside, fading over `blur` pixels each
    /// side of the edge. Both are taken to the nearest of the same few sizes.
    const SlicedSprite& SoftShadow(int radius, int blur);
    /// Number of images made so far.
    size_t count() const { return sprites_.size(); }

  private:
    struct Entry {
        SlicedSprite sprite;
        std::unique_ptr<UiImage> image;
    };
    std::map<std::pair<int, int>, Entry> sprites_;  // (radius, blur), blur 0 for masks
};

}  // namespace engine
