/*
 * Finds the first key at or after `t` by a linear scan and blends across the segment ending there;
 * times outside the keys return the nearer end value.
 */
#include "platform/core/HermiteCurve.h"

namespace engine {

float EvaluateHermite(std::span<const glm::vec4> keys, float t) {
    if (t <= keys.front().x) {
        return keys.front().y;
    }
    if (t >= keys.back().x) {
        return keys.back().y;
    }
    for (size_t i = 1; i < keys.size(); ++i) {
        const glm::vec4& a = keys[i - 1];
        const glm::vec4& b = keys[i];
        if (t > b.x) {
            continue;
        }
        const float span = b.x - a.x;
        if (span <= 0.0f) {
            return b.y;
        }
        // The left key's out-tangent and the right key's in-tangent.
        const float s = (t - a.x) / span;
        const float s2 = s * s;
        const float s3 = s2 * s;
        // Tangents are slopes per unit of time, so `span` scales them. Keys (0, 0) and (2, 4) with
        // flat tangents give 2 at `t` = 1.
        return (2.0f * s3 - 3.0f * s2 + 1.0f) * a.y + (s3 - 2.0f * s2 + s) * span * a.w +
               (-2.0f * s3 + 3.0f * s2) * b.y + (s3 - s2) * span * b.z;
    }
    return keys.back().y;
}

}  // namespace engine
