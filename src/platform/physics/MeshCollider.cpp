/*
 * Holds the triangle data of a collider and hands it out on request through Describe; each setter
 * stores its values before it reports the change.
 */
#include "platform/physics/MeshCollider.h"

namespace engine {

void MeshCollider::SetMesh(std::vector<glm::vec3> vertices, std::vector<int> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    ShapeChanged();
}

void MeshCollider::SetConvex(bool convex) {
    convex_ = convex;
    ShapeChanged();
}

void MeshCollider::Describe(ShapeDesc& desc) const {
    desc.kind = convex_ ? ShapeDesc::Kind::ConvexMesh : ShapeDesc::Kind::TriangleMesh;
    // Pointers to the members, not copies: the description must not outlive this collider.
    desc.vertices = &vertices_;
    desc.indices = &indices_;
}

void MeshCollider::DeclareFields(FieldList<MeshCollider>& f) {
    DeclareColliderFields(f);
    f("convex", &MeshCollider::convex_)("vertices", &MeshCollider::vertices_)(
        "indices", &MeshCollider::indices_);
    // At three indices per face, 300000 indices make 100000 triangles.
    f.Range("vertices", 0, 100000).Range("indices", 0, 300000);
}

}  // namespace engine
