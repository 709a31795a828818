/*
 * Turns a path or icon name into a shared RGBA image and remembers the outcome under the exact
 * string asked for. Both routes, painted icons and decoded files, end by storing their result in
 * the cache, failures included.
 */
#include "platform/ui/SpriteLoader.h"

#include "platform/core/Log.h"
#include "platform/ui/IconPainter.h"

#include <stb_image.h>

#include <cstring>

namespace engine {

namespace {
constexpr std::string_view kIconPrefix = "icon:";
}

std::shared_ptr<const UiImage> SpriteLoader::Load(std::string_view path) {
    if (auto found = cache_.find(path); found != cache_.end()) {
        // May be a remembered null: a failed name is neither tried nor logged again, even if the
        // file appears later.
        return found->second;
    }
    std::shared_ptr<UiImage> image;
    if (path.substr(0, kIconPrefix.size()) == kIconPrefix) {
        image = IconPainter::Paint(path.substr(kIconPrefix.size()));
        if (!image) {
            Log::Error("no UI icon named '{}'", path.substr(kIconPrefix.size()));
        }
        cache_.emplace(std::string(path), image);
        return image;
    }
    std::filesystem::path file(path);
    if (file.is_relative() && !root_.empty()) {
        file = root_ / file;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    // The final 4 makes stb_image deliver four channels whatever the file holds, which the buffer
    // size below relies on.
    stbi_uc* pixels = stbi_load(file.string().c_str(), &width, &height, &channels, 4);
    if (pixels == nullptr) {
        Log::Error("cannot read UI image '{}': {}", file.string(), stbi_failure_reason());
    } else {
        image = std::make_shared<UiImage>();
        image->width = width;
        image->height = height;
        image->rgba.resize(static_cast<size_t>(width) * height * 4);
        std::memcpy(image->rgba.data(), pixels, image->rgba.size());
        // The pixels belong to stb_image and are released once copied.
        stbi_image_free(pixels);
    }
    cache_.emplace(std::string(path), image);
    return image;
}

}  // namespace engine
