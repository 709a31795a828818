#include "platform/render/Mesh.h"

namespace engine {

std::shared_ptr<Mesh> Mesh::Clone() const {
    auto copy = std::make_shared<Mesh>(name_);
    copy->positions = positions;
    copy->normals = normals;
    copy->uvs = uvs;
    copy->colors = colors;
    copy->indices = indices;
    copy->bounds_ = bounds_;
    return copy;
}

void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        bounds_ = Bounds{};
        return;
    }
    glm::vec3 lo = positions[0];
    glm::vec3 hi = positions[0];
    for (const glm::vec3& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
    normals.assign(positions.size(), glm::vec3(0.0f));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const uint32_t a = indices[i];
        const uint32_t b = indices[i + 1];
        const uint32_t c = indices[i + 2];
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) {
            continue;
        }
        // Left-handed: clockwise triangles seen from outside face the viewer.
        const glm::vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (glm::vec3& n : normals) {
        const float len = glm::length(n);
        n = len > 1e-12f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
    }
}

void Mesh::SetVertices(const std::vector<glm::vec3>& vertices) {
    positions.assign(vertices.begin(), vertices.end());
    MarkDirty();
}

void Mesh::MarkDirty() {
    RecalculateBounds();
    ++version_;
}

}  // namespace engine
