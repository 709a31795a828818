#pragma once

#include "platform/render/UiDrawList.h"

#include <memory>
#include <string_view>
#include <vector>

namespace engine {

/// The game's interface icons, drawn in code from distance fields: white shapes (tinted by
/// the image colour) and a few coloured ones ("coin"). Each is a square image with a soft
/// edge, made on request.
class IconPainter {
  public:
    /// Pixel size of every icon.
    static constexpr int kSize = 128;

    /// The icon with this name, or null for an unknown name.
    static std::unique_ptr<UiImage> Paint(std::string_view name);
    /// Every icon name.
    static const std::vector<std::string_view>& Names();
};

}  // namespace engine
