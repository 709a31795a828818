#pragma once

#include "platform/render/GpuHandle.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// An RGBA8 image for materials, row 0 at the top; repeats and is mip-mapped when drawn.
/// Bump the version (MarkDirty) after changing the pixels.
class Texture {
  public:
    Texture() = default;
    Texture(std::string name, int width, int height);
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    /// A two-colour checker board of `cells` x `cells` squares.
    static std::shared_ptr<Texture> Checker(int size, int cells, const glm::vec4& a,
                                            const glm::vec4& b);
    /// A texture filled with one colour.
    static std::shared_ptr<Texture> Solid(const glm::vec4& color);

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    int width() const { return width_; }
    int height() const { return height_; }
    /// Pixels, 4 bytes each, width * height of them.
    std::vector<uint8_t>& pixels() { return pixels_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    /// Resizes (pixels cleared to transparent black) and marks dirty.
    void Resize(int width, int height);
    /// Sets one pixel from a 0..1 colour.
    void SetPixel(int x, int y, const glm::vec4& color);
    /// Tells the renderer the pixels changed.
    void MarkDirty() { ++version_; }
    uint64_t version() const { return version_; }

    /// Writes the next smaller mipmap level of the RGBA8 image `source` (`width` x `height`)
    /// to `target`: each pixel the mean of a 2 x 2 block, sizes halved and at least 1.
    static void Downsample(const uint8_t* source, int width, int height, uint8_t* target);
    /// Bytes of every level below the full image, down to 1 x 1.
    static size_t MipChainBytes(int width, int height);

    /// The GPU copy, managed by the renderer.
    GpuHandle& gpu() const { return gpu_; }

  private:
    std::string name_;
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
    uint64_t version_ = 1;
    mutable GpuHandle gpu_;
};

}  // namespace engine
