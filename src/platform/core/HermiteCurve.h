#pragma once

#include <glm/vec4.hpp>

#include <span>

namespace engine {

/// Value at `t` of a curve of keys (x = time, y = value, z = in-tangent, w = out-tangent)
/// sorted by time: cubic Hermite between neighbouring keys, held flat beyond the ends.
/// The keys must not be empty.
float EvaluateHermite(std::span<const glm::vec4> keys, float t);

}  // namespace engine
