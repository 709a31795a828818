#include "platform/ui/ShapeSprites.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Signed distance from a point to a rounded box centred on the origin (negative inside).
float RoundBoxDistance(float x, float y, float halfExtent, float radius) {
    const float qx = std::abs(x) - (halfExtent - radius);
    const float qy = std::abs(y) - (halfExtent - radius);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// A square image of the shape centred in it, alpha from `coverage(distance)`.
template <class Coverage>
std::unique_ptr<UiImage> Paint(int size, float halfExtent, float radius, Coverage coverage) {
    auto image = std::make_unique<UiImage>();
    image->width = size;
    image->height = size;
    image->rgba.resize(static_cast<size_t>(size) * size * 4);
    const float centre = 0.5f * static_cast<float>(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float d =
                RoundBoxDistance(static_cast<float>(x) + 0.5f - centre,
                                 static_cast<float>(y) + 0.5f - centre, halfExtent, radius);
            const float a = std::clamp(coverage(d), 0.0f, 1.0f);
            uint8_t* p = &image->rgba[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(std::lround(a * 255.0f));
        }
    }
    return image;
}

// The sizes shapes are made at, about a third apart: a panel between two of them scales the
// nearer one, so an animated panel (its corners change size every frame) reuses a handful of
// images instead of making one per pixel size.
int Bucket(int pixels) {
    static constexpr int kSizes[] = {1, 2, 3, 4, 6, 8, 11, 16, 22, 32, 45, 64, 90, 96};
    pixels = std::clamp(pixels, 1, ShapeSprites::kMaxRadius);
    int best = kSizes[0];
    for (int size : kSizes) {
        if (std::abs(size - pixels) < std::abs(best - pixels)) {
            best = size;
        }
    }
    return best;
}

bool PlainMiddle(const UiImage& image, int border) {
    for (int y = border - 1; y <= border + 1; ++y) {
        for (int x = border - 1; x <= border + 1; ++x) {
            if (x < 0 || y < 0 || x >= image.width || y >= image.height) {
                return false;
            }
            const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
            if (p[0] != 255 || p[1] != 255 || p[2] != 255 || p[3] != 255) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

const SlicedSprite& ShapeSprites::RoundedRect(int radius) {
    radius = Bucket(radius);
    auto [it, added] = sprites_.try_emplace({radius, 0});
    Entry& entry = it->second;
    if (added) {
        // One pixel of margin for the soft edge; the odd middle texel is the stretched part.
        const int margin = 1;
        const int border = margin + radius;
        const int size = 2 * border + 1;
        entry.image = Paint(size, static_cast<float>(radius) + 0.5f, static_cast<float>(radius),
                            [](float d) { return 0.5f - d; });
        entry.sprite = {
            entry.image.get(), border, margin, radius, size, PlainMiddle(*entry.image, border)};
    }
    return entry.sprite;
}

const SlicedSprite& ShapeSprites::SoftShadow(int radius, int blur) {
    radius = Bucket(radius);
    blur = Bucket(blur);
    auto [it, added] = sprites_.try_emplace({radius, blur});
    Entry& entry = it->second;
    if (added) {
        const int margin = blur + 1;
        const int border = margin + radius;
        const int size = 2 * border + 1;
        const float b = static_cast<float>(blur);
        entry.image = Paint(size, static_cast<float>(radius) + 0.5f, static_cast<float>(radius),
                            [b](float d) {
                                // Smooth fall from the inside to nothing, centred on the edge.
                                const float t = std::clamp(0.5f - 0.5f * d / b, 0.0f, 1.0f);
                                return t * t * (3.0f - 2.0f * t);
                            });
        entry.sprite = {
            entry.image.get(), border, margin, radius, size, PlainMiddle(*entry.image, border)};
    }
    return entry.sprite;
}

}  // namespace engine
