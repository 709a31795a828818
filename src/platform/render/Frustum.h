#pragma once

#include "platform/core/Bounds.h"

#include <glm/glm.hpp>

namespace engine {

/// The six planes of a clip matrix's view volume, normals pointing inwards.
inline void ExtractFrustumPlanes(const glm::mat4& m, glm::vec4* planes) {
    const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    planes[0] = r3 + r0;
    planes[1] = r3 - r0;
    planes[2] = r3 + r1;
    planes[3] = r3 - r1;
    planes[4] = r3 + r2;
    planes[5] = r3 - r2;
    for (int i = 0; i < 6; ++i) {
        const float len = glm::length(glm::vec3(planes[i]));
        planes[i] /= len > 1e-12f ? len : 1.0f;
    }
}

/// True when a box is at least partly inside the six planes.
inline bool FrustumContains(const glm::vec4* planes, const Bounds& b) {
    for (int i = 0; i < 6; ++i) {
        const glm::vec3 n(planes[i]);
        if (glm::dot(n, b.center) + planes[i].w + glm::dot(glm::abs(n), b.extents) < 0.0f) {
            return false;
        }
    }
    return true;
}

}  // namespace engine
