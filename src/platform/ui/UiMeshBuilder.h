#pragma once

#include "platform/render/UiDrawList.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>

namespace engine {

/// Appends triangles to a UiDrawList, starting a new draw command whenever the image changes.
class UiMeshBuilder {
  public:
    explicit UiMeshBuilder(UiDrawList& list) : list_(list) {}

    /// Makes later triangles use `image` (null: plain white).
    void UseImage(const UiImage* image);
    /// Adds a vertex; returns its index.
    uint32_t AddVertex(const glm::vec2& position, const glm::vec2& uv, const glm::vec4& color);
    /// Adds a triangle of three vertex indices to the current command.
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
    /// Adds a quad of screen corners (bottom-left, top-left, top-right, bottom-right) with the
    /// texture rectangle uv = (u at left, v at bottom, u at right, v at top).
    void AddQuad(const UiImage* image, const std::array<glm::vec2, 4>& corners, const glm::vec4& uv,
                 const glm::vec4& color);
    /// The list being filled.
    UiDrawList& list() { return list_; }

  private:
    UiDrawList& list_;
};

}  // namespace engine
