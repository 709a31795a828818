#pragma once

#include "platform/render/UiDrawList.h"
#include "platform/ui/ShapeSprites.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

/// Loads UI sprite images (PNG, JPEG...) from the assets folder once each and keeps them.
/// Names of the form "icon:NAME" are the icons drawn in code (IconPainter). A file that
/// cannot be read, or an unknown icon, is reported once and yields null.
class SpriteLoader {
  public:
    /// Relative paths are looked up under `assetsRoot`.
    explicit SpriteLoader(std::filesystem::path assetsRoot = {}) : root_(std::move(assetsRoot)) {}

    /// The image at a path (or the named icon), or null when it cannot be had.
    std::shared_ptr<const UiImage> Load(std::string_view path);
    /// The generated panel shapes.
    ShapeSprites& shapes() { return shapes_; }

  private:
    std::filesystem::path root_;
    std::map<std::string, std::shared_ptr<const UiImage>, std::less<>> cache_;
    ShapeSprites shapes_;
};

}  // namespace engine
