#pragma once

#include "platform/core/Bounds.h"
#include "platform/render/GpuHandle.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// A run of a large mesh's triangles that lie close together, culled on its own.
struct MeshChunk {
    /// First index of the run in chunkIndices().
    uint32_t firstIndex = 0;
    /// Indices in the run (three per triangle).
    uint32_t indexCount = 0;
    /// Box round the run's triangles in the mesh's own space.
    Bounds bounds;
};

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

    /// Triangles a mesh needs before it is split into chunks.
    static constexpr size_t kChunkTriangles = 4096;
    /// For a mesh of kChunkTriangles or more spread over the ground (a terrain): its
    /// triangles grouped into squares of that ground, each culled on its own; empty for
    /// other meshes. Worked out again after a MarkDirty.
    const std::vector<MeshChunk>& chunks() const;
    /// The indices ordered chunk by chunk (the same triangles as `indices`); what the
    /// graphics card holds when there are chunks.
    const std::vector<uint32_t>& chunkIndices() const;

    /// True when the triangles form closed shells wound outwards: every edge is met by
    /// exactly as many triangles running it the other way, and the enclosed volume is
    /// positive. Only the front faces of such a mesh can ever be seen from outside, so
    /// the back ones need not be drawn. Worked out again after a MarkDirty.
    bool closed() const;

    /// The GPU copy, managed by the renderer.
    GpuHandle& gpu() const { return gpu_; }

  private:
    std::string name_;
    Bounds bounds_;
    uint64_t version_ = 1;
    mutable GpuHandle gpu_;
    void BuildChunks() const;
    mutable std::vector<MeshChunk> chunks_;
    mutable std::vector<uint32_t> chunkIndices_;
    mutable uint64_t chunkVersion_ = 0;
    bool FindClosed() const;
    mutable bool closed_ = false;
    mutable uint64_t closedVersion_ = 0;
};

}  // namespace engine
