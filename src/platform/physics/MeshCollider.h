#pragma once

#include "platform/physics/Collider.h"

#include <vector>

namespace engine {

/// A collider made of triangles, or of their convex hull when `convex` is set. A non-convex
/// mesh on a moving (non-kinematic) body is simulated as its convex hull.
class MeshCollider : public Collider {
  public:
    /// Sets the triangles: vertex positions in local units and three indices per face.
    void SetMesh(std::vector<glm::vec3> vertices, std::vector<int> indices);
    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    /// Use the convex hull of the vertices.
    bool convex() const { return convex_; }
    void SetConvex(bool convex);

    void Describe(ShapeDesc& desc) const override;

    /// Template-facing fields.
    static void DeclareFields(FieldList<MeshCollider>& f);

  private:
    std::vector<glm::vec3> vertices_;
    std::vector<int> indices_;
    bool convex_ = false;
};

}  // namespace engine
