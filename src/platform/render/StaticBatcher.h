#pragma once

#include "platform/core/Bounds.h"
#include "platform/render/DrawQueue.h"
#include "platform/render/Material.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Mesh;
class MeshRenderer;
class Texture;

/// Merges renderers marked static into one mesh per material and square cell of the
/// ground, in world space, so a village of houses and walls draws in a few calls and is
/// culled cell by cell. A member that changes (mesh, material, colour, layer, shadow flags
/// or place) or leaves has its cell merged again before the cell is next drawn.
class StaticBatcher {
  public:
    /// One merged mesh of a cell: members that share a material's settings and a layer.
    struct Batch {
        /// The members' meshes in world space, their colours in the vertices.
        std::shared_ptr<Mesh> mesh;
        /// The material's settings; the members' colours are baked into the vertices.
        DrawKey key;
        /// Keeps the key's texture alive.
        std::shared_ptr<Texture> texture;
        /// The members' layer and shadow casting.
        int layer = 0;
        bool castShadows = true;
        /// Box round the merged mesh.
        Bounds bounds;
        /// Members merged into this batch.
        int members = 0;
    };
    /// What a member looked like when it was merged.
    struct Member {
        /// The renderer; the rest is what it had when merged.
        MeshRenderer* renderer = nullptr;
        const Mesh* mesh = nullptr;
        uint64_t meshVersion = 0;
        const Material* material = nullptr;
        /// The material's colour, baked into the merged vertices.
        glm::vec4 color{1.0f};
        /// The material's other settings.
        DrawKey key;
        int layer = 0;
        bool castShadows = true;
        /// Local to world matrix.
        glm::mat4 matrix{1.0f};
        /// Box round the member in world space.
        Bounds bounds;
    };
    /// A square of the ground and the static renderers whose centres lie in it.
    struct Cell {
        /// The renderers placed in the cell.
        std::vector<Member> members;
        /// Their merged meshes, one per material's settings, layer and shadow casting.
        std::vector<Batch> batches;
        /// Box around every member.
        Bounds bounds;
        /// Layers of the members, one bit each.
        uint32_t layers = 0;
        /// Some member casts shadows.
        bool casts = false;
        /// Members changed since the batches were merged.
        bool dirty = false;
        /// Some member was visible in the last frame.
        bool anyVisible = false;
    };

    /// `cellSize`: side of a cell in world units.
    explicit StaticBatcher(float cellSize = 40.0f);
    /// Lets every renderer go.
    ~StaticBatcher();
    StaticBatcher(const StaticBatcher&) = delete;
    StaticBatcher& operator=(const StaticBatcher&) = delete;

    /// True when the renderer can be merged (it has a mesh and an opaque material).
    static bool Accepts(const MeshRenderer& renderer);
    /// Takes a renderer in at the next Flush.
    void Add(MeshRenderer& renderer);
    /// Lets a renderer go now; its cell is merged again at the next Flush.
    void Remove(MeshRenderer& renderer);
    /// Places renderers added since the last call and merges every dirty cell again.
    void Flush();
    /// Merges the cell again now if a member changed since it was merged; true when it
    /// did. Members no longer marked static (or no longer mergeable) leave the cell and
    /// are appended to `leaving`.
    bool Refresh(Cell& cell, std::vector<MeshRenderer*>& leaving);
    /// True when a member no longer matches its snapshot.
    static bool Changed(const Member& member);

    /// The cells, in the order they were first used.
    std::vector<Cell>& cells() { return cells_; }
    const std::vector<Cell>& cells() const { return cells_; }
    /// Renderers waiting to be placed at the next Flush.
    const std::vector<MeshRenderer*>& pending() const { return pending_; }
    /// Renderers held (placed or waiting).
    size_t size() const;
    /// Merges done so far (each rebuilds one cell).
    uint64_t merges() const { return merges_; }

  private:
    static Member Snapshot(MeshRenderer& renderer);
    void Place(MeshRenderer& renderer);
    void Merge(Cell& cell);

    float cellSize_;
    std::vector<Cell> cells_;
    std::unordered_map<int64_t, uint32_t> cellIndex_;
    std::vector<MeshRenderer*> pending_;
    uint64_t merges_ = 0;
};

}  // namespace engine
