#pragma once

#include <glm/glm.hpp>

#include <array>

namespace engine {

/// The computed placement of one UI element: its rectangle in its own local units (origin at
/// its pivot, reference units before canvas scaling) and the 2D affine map to screen pixels.
struct UiLayout {
    /// Local point (x, y, 1) to screen pixels from the bottom-left corner.
    glm::mat3 toScreen{1.0f};
    /// Lower-left corner of the rectangle in local units.
    glm::vec2 min{0.0f};
    /// Upper-right corner of the rectangle in local units.
    glm::vec2 max{0.0f};
    /// Pixels per reference unit of the canvas the element lives on.
    float canvasScale = 1.0f;

    /// Local point to screen pixels.
    glm::vec2 ToScreen(const glm::vec2& local) const {
        const glm::vec3 p = toScreen * glm::vec3(local, 1.0f);
        return {p.x, p.y};
    }
    /// Screen pixels to local point.
    glm::vec2 ToLocal(const glm::vec2& screen) const {
        const glm::vec3 p = glm::inverse(toScreen) * glm::vec3(screen, 1.0f);
        return {p.x, p.y};
    }
    /// Rectangle size in local units.
    glm::vec2 size() const { return max - min; }
    /// The four corners on screen: bottom-left, top-left, top-right, bottom-right.
    std::array<glm::vec2, 4> Corners() const {
        return {ToScreen(min), ToScreen({min.x, max.y}), ToScreen(max), ToScreen({max.x, min.y})};
    }
    /// True when the screen point lies inside the rectangle (edges included).
    bool Contains(const glm::vec2& screen) const {
        if (glm::determinant(toScreen) == 0.0f) {
            return false;  // scaled to nothing
        }
        const glm::vec2 p = ToLocal(screen);
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

}  // namespace engine
