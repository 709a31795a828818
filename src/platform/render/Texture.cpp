#include "platform/render/Texture.h"

#include <algorithm>

namespace engine {

Texture::Texture(std::string name, int width, int height) : name_(std::move(name)) {
    Resize(width, height);
}

void Texture::Resize(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
    MarkDirty();
}

void Texture::SetPixel(int x, int y, const glm::vec4& color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width_) + x) * 4;
    for (int i = 0; i < 4; ++i) {
        pixels_[at + i] = static_cast<uint8_t>(std::clamp(color[i], 0.0f, 1.0f) * 255.0f + 0.5f);
    }
}

std::shared_ptr<Texture> Texture::Checker(int size, int cells, const glm::vec4& a,
                                          const glm::vec4& b) {
    auto t = std::make_shared<Texture>("checker", size, size);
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
