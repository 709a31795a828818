#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {

/// One vertex of the screen-space overlay: pixels from the bottom-left corner, texture
/// coordinates, and a colour multiplied with the texture.
struct UiVertex {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 color;
};

/// A CPU image the overlay draws with (font atlas, sprites): RGBA8, row 0 at the top.
/// Bump `version` whenever the pixels change so the renderer uploads them again.
struct UiImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    uint64_t version = 1;
};

/// A run of triangles drawn with one image (null: plain white) inside a clip rectangle.
struct UiDrawCommand {
    const UiImage* image = nullptr;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    /// Clip rectangle in pixels (x, y from the bottom-left, width, height); width < 0: none.
    glm::vec4 clip{0.0f, 0.0f, -1.0f, -1.0f};
};

/// Everything the overlay draws in one frame, back to front.
struct UiDrawList {
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiDrawCommand> commands;

    /// Empties the list, keeping its memory.
    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
};

/// Something that fills the overlay each frame (the UI toolkit); the renderer draws it last.
class UiOverlaySource {
  public:
    virtual ~UiOverlaySource() = default;
    /// Fills `list` for a screen of the given size in pixels.
    virtual void BuildOverlay(UiDrawList& list, int screenWidth, int screenHeight) = 0;
};

}  // namespace engine
