/*
 * Keeps an image as rows of four-byte pixels, and offers helpers to halve an image, size its mip
 * chain and build simple test textures. Resize sets the dimensions that SetPixel checks against,
 * and the factory functions construct a texture and fill it through SetPixel.
 */
#include "platform/render/Texture.h"

#include <algorithm>

namespace engine {

Texture::Texture(std::string name, int width, int height) : name_(std::move(name)) {
    Resize(width, height);
}

void Texture::Resize(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    // Old pixels are not kept: every byte becomes 0. A negative side counts as 0 and leaves the
    // buffer empty.
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
    MarkDirty();
}

// Averages 2x2 blocks into `target`, which needs room for max(1, width / 2) by max(1, height / 2)
// pixels.
void Texture::Downsample(const uint8_t* source, int width, int height, uint8_t* target) {
    const int w = std::max(1, width / 2);
    const int h = std::max(1, height / 2);
    for (int y = 0; y < h; ++y) {
        // A side of one pixel keeps its row or column; odd sides drop their last one.
        const int y0 = std::min(2 * y, height - 1);
        const int y1 = std::min(2 * y + 1, height - 1);
        for (int x = 0; x < w; ++x) {
            const int x0 = std::min(2 * x, width - 1);
            const int x1 = std::min(2 * x + 1, width - 1);
            const uint8_t* a = source + (static_cast<size_t>(y0) * width + x0) * 4;
            const uint8_t* b = source + (static_cast<size_t>(y0) * width + x1) * 4;
            const uint8_t* c = source + (static_cast<size_t>(y1) * width + x0) * 4;
            const uint8_t* d = source + (static_cast<size_t>(y1) * width + x1) * 4;
            uint8_t* out = target + (static_cast<size_t>(y) * w + x) * 4;
            for (int k = 0; k < 4; ++k) {
                // Adding 2 rounds to nearest: 1, 2, 2, 2 sum to 7 and give 2, not 1.
                out[k] = static_cast<uint8_t>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
            }
        }
    }
}

// Counts the levels below the full-size one: 4x2 has 2x1 and 1x1, so 8 + 4 = 12 bytes; 1x1 gives
// 0.
size_t Texture::MipChainBytes(int width, int height) {
    size_t bytes = 0;
    while (width > 1 || height > 1) {
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
        bytes += static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    }
    return bytes;
}

void Texture::SetPixel(int x, int y, const glm::vec4& color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width_) + x) * 4;
    for (int i = 0; i < 4; ++i) {
        // Clamping first keeps the result within a byte, and the added half rounds: 0.5 becomes
        // 128.
        pixels_[at + i] = static_cast<uint8_t>(std::clamp(color[i], 0.0f, 1.0f) * 255.0f + 0.5f);
    }
}

std::shared_ptr<Texture> Texture::Checker(int size, int cells, const glm::vec4& a,
                                          const glm::vec4& b) {
    auto t = std::make_shared<Texture>("checker", size, size);
    // At least one pixel, so the divisions below are valid. Rounding down can yield more squares
    // than asked: size 8 with 3 cells gives squares of 2 pixels, four across.
    const int cell = std::max(1, size / std::max(1, cells));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            t->SetPixel(x, y, ((x / cell + y / cell) % 2 == 0) ? a : b);
        }
    }
    return t;
}

std::shared_ptr<Texture> Texture::Solid(const glm::vec4& color) {
    auto t = std::make_shared<Texture>("solid", 1, 1);
    t->SetPixel(0, 0, color);
    return t;
}

}  // namespace engine
