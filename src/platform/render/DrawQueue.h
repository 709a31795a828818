#pragma once

#include "platform/render/Material.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {

class Mesh;

/// What the graphics card reads per drawn object: the first three rows of its model matrix
/// and a colour tint (the material's colour).
struct InstanceData {
    glm::vec4 rows[3];
    glm::vec4 tint;
};

/// Everything that has to match for objects to share one draw call: the mesh and the
/// material's settings apart from its colour, which travels per instance. Two copies of a
/// material that differ only in colour therefore draw together.
struct DrawKey {
    const Mesh* mesh = nullptr;
    const Texture* texture = nullptr;
    /// Texture scale (xy) and offset (zw).
    glm::vec4 textureST{1.0f, 1.0f, 0.0f, 0.0f};
    glm::vec3 emission{0.0f};
    BlendMode blend = BlendMode::Opaque;
    bool lit = true;
    bool receiveShadows = true;
    /// The model matrix turns the mesh inside out (a negative scale): its front faces wind
    /// the other way on screen.
    bool mirrored = false;
    /// A run of the mesh's chunkIndices() (a chunk of a large mesh); a count of 0 draws
    /// the whole mesh.
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;

    /// The key of a mesh drawn with a material (null: the default material).
    static DrawKey Of(const Mesh* mesh, const Material* material, bool receiveShadows);
    /// True when both draw with the same state.
    bool operator==(const DrawKey& other) const;
    /// Draw order that keeps state changes few: program (lit, textured), then texture,
    /// then the rest of the material, then the mesh.
    bool operator<(const DrawKey& other) const;
};

/// One instanced draw call: a run of instances of one key.
struct DrawBatch {
    DrawKey key;
    uint32_t firstInstance = 0;
    uint32_t instanceCount = 0;
};

/// The objects one pass draws, turned into as few draw calls as the order allows. Opaque
/// passes draw each key once, the keys front to back by their nearest object; transparent passes
/// sort back to front and merge only neighbours with the same key, so blending stays correct.
/// Memory is kept between frames.
class DrawQueue {
  public:
    /// Empties the queue, keeping its memory.
    void Clear();
    /// Makes room for `items` objects, so filling the queue allocates nothing.
    void Reserve(size_t items);
    /// Queues one object with its model matrix, tint and distance from the camera (for
    /// opaque queues, to the nearest part of the object).
    /// `background` objects (ground, terrain: large and behind most others) draw after the
    /// rest in opaque queues, so the depth test spares the pixels others cover.
    void Add(const DrawKey& key, const glm::mat4& model, const glm::vec4& tint, float distance,
             bool background = false);
    /// Sorts the queued objects into batches and appends their instance data to
    /// `instances`, where the batches' first instances point. Without `merge` every object
    /// is a batch of its own.
    void Build(bool backToFront, bool merge, std::vector<InstanceData>& instances);
    /// The batches of the last Build.
    const std::vector<DrawBatch>& batches() const { return batches_; }
    /// Objects queued.
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }

  private:
    struct Item {
        DrawKey key;
        InstanceData instance;
        float distance;
        /// Distance of the nearest object with the same key (opaque queues).
        float groupDistance;
        bool background;
    };
    std::vector<Item> items_;
    std::vector<uint32_t> order_;
    std::vector<DrawBatch> batches_;
};

}  // namespace engine
