#pragma once

#include "platform/render/Mesh.h"

#include <memory>
#include <vector>

namespace engine {

/// Procedural meshes with normals and texture coordinates, centred on the origin.
class MeshBuilder {
  public:
    /// A box of the given size (1 unit cube by default).
    static std::shared_ptr<Mesh> Box(const glm::vec3& size = glm::vec3(1.0f));
    /// A cylinder along Y: radius 0.5 and height 2 by default.
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f,
                                          int segments = 24);
    /// A sphere: radius 0.5 by default.
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    /// The upper half of a sphere standing on a flat base at the origin: radius 0.5 by default.
    static std::shared_ptr<Mesh> Dome(float radius = 0.5f, int segments = 24, int rings = 8);
    /// A capsule along Y: radius 0.5 and total height 2 by default.
    static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f,
                                         int segments = 24, int rings = 8);
    /// A flat rectangle in the XZ plane facing up: 10 by 10 units by default.
    static std::shared_ptr<Mesh> Plane(float width = 10.0f, float depth = 10.0f,
                                       int divisions = 10);
    /// A 1 by 1 rectangle in the XY plane facing -Z (towards a default camera).
    static std::shared_ptr<Mesh> Quad();
    /// A terrain from a row-major height grid of `columns` x `rows` samples (at least 2 x 2)
    /// spaced `cellSize` apart, starting at the origin and growing along +X and +Z.
    static std::shared_ptr<Mesh> Terrain(const std::vector<float>& heights, int columns, int rows,
                                         float cellSize);
};

}  // namespace engine
