#pragma once

#include "platform/render/UiDrawList.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>

namespace engine {

struct UiLayout;

/// Appends triangles to a UiDrawList, starting a new draw command whenever the image or the
/// clip rectangle changes.
class UiMeshBuilder {
  public:
    /// How the middle of a nine-slice is drawn.
    enum class Middle {
        Image,   ///< with the image, like the rest
        Plain,   ///< without it: the image's middle is opaque white
        Hidden,  ///< not at all: something opaque is drawn over it
    };

    explicit UiMeshBuilder(UiDrawList& list) : list_(list) {}

    /// Makes later triangles use `image` (null: plain white).
    void UseImage(const UiImage* image);
    /// Clips later triangles to a screen rectangle (x, y from the bottom-left, width,
    /// height); a negative width turns clipping off.
    void SetClip(const glm::vec4& clip) { clip_ = clip; }
    /// The clip rectangle later triangles get.
    const glm::vec4& clip() const { return clip_; }
    /// Adds a vertex; returns its index.
    uint32_t AddVertex(const glm::vec2& position, const glm::vec2& uv, const glm::vec4& color);
    /// Adds a triangle of three vertex indices to the current command.
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
    /// Adds a quad of screen corners (bottom-left, top-left, top-right, bottom-right) with the
    /// texture rectangle uv = (u at left, v at bottom, u at right, v at top).
    void AddQuad(const UiImage* image, const std::array<glm::vec2, 4>& corners, const glm::vec4& uv,
                 const glm::vec4& color);
    /// Adds a nine-sliced rectangle [lo, hi] (local units of `layout`): the corners keep
    /// `border` local units (left, bottom, right, top; shrunk to fit) and show the image's
    /// corners up to `uvBorder` (fractions of the image, same order); the edges and the
    /// middle stretch. The colour runs from `bottom` at lo.y to `top` at hi.y.
    void AddNineSlice(const UiImage* image, const UiLayout& layout, const glm::vec2& lo,
                      const glm::vec2& hi, const glm::vec4& border, const glm::vec4& uvBorder,
                      const glm::vec4& bottom, const glm::vec4& top, Middle middle = Middle::Image);
    /// The list being filled.
    UiDrawList& list() { return list_; }

  private:
    UiDrawList& list_;
    glm::vec4 clip_{0.0f, 0.0f, -1.0f, -1.0f};
};

}  // namespace engine
