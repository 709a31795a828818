#pragma once

#include <glm/glm.hpp>

#include <vector>

namespace engine {

/// What a collider's shape is, in the collider object's local frame (before scale). Filled
/// by each collider type and turned into a simulation shape by the physics world.
struct ShapeDesc {
    /// The kind of shape.
    enum class Kind { None, Box, Sphere, Capsule, TriangleMesh, ConvexMesh, HeightField };

    Kind kind = Kind::None;
    glm::vec3 center{0.0f};  ///< Offset of the shape's middle (height field: its corner).
    glm::vec3 size{1.0f};    ///< Box size.
    float radius = 0.5f;     ///< Sphere and capsule radius.
    float height = 2.0f;     ///< Capsule height, caps included.
    int direction = 1;       ///< Capsule axis: 0 X, 1 Y, 2 Z.
    const std::vector<glm::vec3>* vertices = nullptr;  ///< Mesh vertices.
    const std::vector<int>* indices = nullptr;         ///< Mesh triangles, three per face.
    const std::vector<float>* heights = nullptr;       ///< Height field, row by row along Z.
    int width = 0;                                     ///< Height samples along X.
    int length = 0;                                    ///< Height samples along Z.
    float cellSize = 1.0f;                             ///< Spacing of the samples.
};

}  // namespace engine
