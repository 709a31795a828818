#pragma once

#include "platform/render/UiDrawList.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

/// Loads UI sprite images (PNG, JPEG...) from the assets folder once each and keeps them.
/// A file that cannot be read is reported once and yields null.
class SpriteLoader {
  public:
    /// Relative paths are looked up under `assetsRoot`.
    explicit SpriteLoader(std::filesystem::path assetsRoot = {}) : root_(std::move(assetsRoot)) {}

    /// The image at a path, or null when it cannot be read.
    std::shared_ptr<const UiImage> Load(std::string_view path);

  private:
    std::filesystem::path root_;
    std::map<std::string, std::shared_ptr<const UiImage>, std::less<>> cache_;
};

}  // namespace engine
