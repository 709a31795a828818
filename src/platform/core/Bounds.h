#pragma once

#include <glm/glm.hpp>

namespace engine {

/// An axis-aligned box given by its centre and half-size.
struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};

    /// The smallest corner.
    glm::vec3 min() const { return center - extents; }
    /// The largest corner.
    glm::vec3 max() const { return center + extents; }
    /// The full size along each axis.
    glm::vec3 size() const { return extents * 2.0f; }
    /// A box from its two corners.
    static Bounds FromMinMax(const glm::vec3& lo, const glm::vec3& hi) {
        return Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
    }
    /// This box transformed by a matrix, as the axis-aligned box around the result.
    Bounds Transformed(const glm::mat4& m) const {
        const glm::vec3 c = glm::vec3(m * glm::vec4(center, 1.0f));
        const glm::mat3 a(m);
        const glm::vec3 e =
            glm::abs(a[0]) * extents.x + glm::abs(a[1]) * extents.y + glm::abs(a[2]) * extents.z;
        return Bounds{c, e};
    }
};

}  // namespace engine
