#pragma once

#include "platform/core/Bounds.h"
#include "platform/render/GpuHandle.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Triangle geometry on the CPU: positions, optional normals, texture coordinates and
/// colours (one per position when present), and triangle indices. Shared by renderers.
/// After editing the arrays call MarkDirty() so the GPU copy is refreshed; changing only
/// values (not counts) re-uploads without reallocating.
class Mesh {
  public:
    Mesh() = default;
    explicit Mesh(std::string name) : name_(std::move(name)) {}
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    /// A new mesh with the same arrays and bounds (for per-object edits of a shared mesh).
    std::shared_ptr<Mesh> Clone() const;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<glm::vec4> colors;
    std::vector<uint32_t> indices;

    /// Box around the positions in the mesh's own space (kept by RecalculateBounds).
    const Bounds& bounds() const { return bounds_; }
    void SetBounds(const Bounds& bounds) { bounds_ = bounds; }
    /// Sets the bounds to enclose every position.
    void RecalculateBounds();
    /// Smooth normals from the triangles (area weighted).
    void RecalculateNormals();
    /// Replaces the positions (same count keeps the GPU buffer) and marks the mesh dirty.
    void SetVertices(const std::vector<glm::vec3>& vertices);

    /// Tells the renderer the arrays changed; bounds are recomputed too.
    void MarkDirty();
    /// Increases with every MarkDirty.
    uint64_t version() const { return version_; }
    /// Number of triangles.
    size_t triangleCount() const { return indices.size() / 3; }

    /// The GPU copy, managed by the renderer.
    GpuHandle& gpu() const { return gpu_; }

  private:
    std::string name_;
    Bounds bounds_;
    uint64_t version_ = 1;
    mutable GpuHandle gpu_;
};

}  // namespace engine
