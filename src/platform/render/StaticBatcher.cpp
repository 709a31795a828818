/*
 * Bakes the meshes of opaque static renderers into merged world-space meshes, grouped by square
 * cells of the ground. Add only queues a renderer; Flush places it by the centre of its box and
 * merges the dirty cells, while Refresh compares one cell's members with their snapshots and
 * merges it at once if one differs. A placed renderer carries its own cell index and slot, so
 * Remove finds it without a search. Members are held by raw pointer, so a renderer has to be
 * removed before it is destroyed.
 */
#include "platform/render/StaticBatcher.h"

#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Values of staticCell_ for a renderer without a cell. Both are negative because zero and up are
// indexes into cells_.
constexpr int32_t kNotHeld = -1;
constexpr int32_t kWaiting = -2;

Bounds Union(const Bounds& a, const Bounds& b) {
    return Bounds::FromMinMax(glm::min(a.min(), b.min()), glm::max(a.max(), b.max()));
}

// Same batch: everything of the key but the mesh, plus layer and shadow casting.
bool SameBatch(const StaticBatcher::Member& a, const StaticBatcher::Member& b) {
    // The mesh is cleared in copies, since members with different meshes may share a batch while
    // their own keys must stay intact.
    DrawKey ka = a.key;
    DrawKey kb = b.key;
    ka.mesh = kb.mesh = nullptr;
    return ka == kb && a.layer == b.layer && a.castShadows == b.castShadows;
}

}  // namespace

// A size of 1 or less, or NaN, becomes 1, so Place divides by a positive number.
StaticBatcher::StaticBatcher(float cellSize) : cellSize_(cellSize > 1.0f ? cellSize : 1.0f) {}

// Resets the renderers still held, so that a later Add to another batcher does not take them for
// held ones and skip them.
StaticBatcher::~StaticBatcher() {
    for (MeshRenderer* r : pending_) {
        r->staticCell_ = kNotHeld;
    }
    for (Cell& cell : cells_) {
        for (Member& m : cell.members) {
            m.renderer->staticCell_ = kNotHeld;
        }
    }
}

bool StaticBatcher::Accepts(const MeshRenderer& r) {
    const Material* m = r.drawnMaterial();
    return r.mesh != nullptr && !r.mesh->indices.empty() &&
           (m == nullptr || m->blend == BlendMode::Opaque);
}

size_t StaticBatcher::size() const {
    size_t n = pending_.size();
    for (const Cell& cell : cells_) {
        n += cell.members.size();
    }
    return n;
}

void StaticBatcher::Add(MeshRenderer& r) {
    if (r.staticCell_ != kNotHeld) {
        return;
    }
    r.staticCell_ = kWaiting;
    pending_.push_back(&r);
}

void StaticBatcher::Remove(MeshRenderer& r) {
    if (r.staticCell_ == kWaiting) {
        std::erase(pending_, &r);
    } else if (r.staticCell_ >= 0) {
        Cell& cell = cells_[static_cast<size_t>(r.staticCell_)];
        const size_t slot = r.staticSlot_;
        if (slot < cell.members.size() && cell.members[slot].renderer == &r) {
            // The last member fills the gap, so its renderer must be told its new slot. Removing A
            // from A, B, C leaves C, B, and C's slot becomes 0. If r is itself the last, it is
            // copied onto itself and popped.
            cell.members[slot] = cell.members.back();
            cell.members[slot].renderer->staticSlot_ = slot;
            cell.members.pop_back();
        }
        cell.dirty = true;
    }
    r.staticCell_ = kNotHeld;
}

StaticBatcher::Member StaticBatcher::Snapshot(MeshRenderer& r) {
    Member m;
    m.renderer = &r;
    m.mesh = r.mesh.get();
    m.meshVersion = r.mesh ? r.mesh->version() : 0;
    m.material = r.drawnMaterial();
    m.color = m.material != nullptr ? m.material->color : glm::vec4(1.0f);
    m.key = DrawKey::Of(m.mesh, m.material, r.receiveShadows);
    // Masked to 0 to 31 so that Merge can shift a bit by it; Changed applies the same mask, or the
    // two would never match.
    m.layer = r.gameObject().layer() & 31;
    m.castShadows = r.castShadows;
    m.matrix = r.transform().localToWorldMatrix();
    m.bounds = r.mesh ? r.mesh->bounds().Transformed(m.matrix) : Bounds{};
    return m;
}

bool StaticBatcher::Changed(const Member& m) {
    const MeshRenderer& r = *m.renderer;
    const Material* material = r.drawnMaterial();
    if (r.mesh.get() != m.mesh || (r.mesh && r.mesh->version() != m.meshVersion) ||
        material != m.material || (material != nullptr && material->color != m.color) ||
        r.castShadows != m.castShadows || (r.gameObject().layer() & 31) != m.layer || !r.isStatic) {
        return true;
    }
    // The mesh is known to be the same here, so a difference comes from the material's settings or
    // receiveShadows.
    if (!(DrawKey::Of(m.mesh, material, r.receiveShadows) == m.key)) {
        return true;
    }
    return r.transform().localToWorldMatrix() != m.matrix;
}

void StaticBatcher::Place(MeshRenderer& r) {
    Member m = Snapshot(r);
    // Rounding down keeps cells the same size on both sides of zero: with a side of 40, x = -10
    // gives cell -1, where a plain cast would give 0, the cell of x = 10.
    const auto cx = static_cast<int64_t>(std::floor(m.bounds.center.x / cellSize_));
    const auto cz = static_cast<int64_t>(std::floor(m.bounds.center.z / cellSize_));
    // cx takes the upper 32 bits and cz the lower; without the mask, a negative cz would flip the
    // bits of cx.
    const int64_t code = (cx << 32) ^ (cz & 0xFFFFFFFF);
    auto [it, added] = cellIndex_.try_emplace(code, static_cast<uint32_t>(cells_.size()));
    if (added) {
        cells_.emplace_back();
    }
    // Looked up after emplace_back, which may move the cells; renderers store an index for the
    // same reason.
    Cell& cell = cells_[it->second];
    r.staticCell_ = static_cast<int32_t>(it->second);
    r.staticSlot_ = cell.members.size();
    cell.members.push_back(m);
    cell.dirty = true;
}

void StaticBatcher::Flush() {
    for (MeshRenderer* r : pending_) {
        Place(*r);
    }
    pending_.clear();
    for (Cell& cell : cells_) {
        if (cell.dirty) {
            Merge(cell);
        }
    }
}

bool StaticBatcher::Refresh(Cell& cell, std::vector<MeshRenderer*>& leaving) {
    bool changed = cell.dirty;
    for (size_t i = 0; i < cell.members.size();) {
        MeshRenderer& r = *cell.members[i].renderer;
        // Once one member differs, the rest are no longer compared, as the whole cell is merged
        // anyway, but they are still checked for having to leave.
        if (!changed && !Changed(cell.members[i])) {
            ++i;
            continue;
        }
        changed = true;
        if (!r.isStatic || !Accepts(r)) {
            Remove(r);  // swaps the last member into slot i
            leaving.push_back(&r);
            continue;
        }
        ++i;
    }
    if (changed) {
        Merge(cell);
    }
    return changed;
}

void StaticBatcher::Merge(Cell& cell) {
    ++merges_;
    cell.dirty = false;
    cell.batches.clear();
    cell.layers = 0;
    cell.casts = false;
    // Members that changed are taken again as they are now.
    for (Member& m : cell.members) {
        m = Snapshot(*m.renderer);
    }
    for (size_t i = 0; i < cell.members.size(); ++i) {
        const Member& m = cell.members[i];
        // The first member replaces the old box, so bounds from an earlier merge do not linger in
        // the union.
        cell.bounds = i == 0 ? m.bounds : Union(cell.bounds, m.bounds);
        cell.layers |= 1u << m.layer;
        cell.casts = cell.casts || m.castShadows;
    }
    std::vector<uint8_t> done(cell.members.size(), 0);
    // Each member not yet merged leads a new batch and collects its matches from the rest of the
    // list; done keeps them from leading or joining another.
    for (size_t first = 0; first < cell.members.size(); ++first) {
        if (done[first] != 0 || cell.members[first].mesh == nullptr) {
            continue;
        }
        const Member& lead = cell.members[first];
        Batch batch;
        batch.mesh = std::make_shared<Mesh>("static batch");
        batch.layer = lead.layer;
        batch.castShadows = lead.castShadows;
        batch.texture = lead.material != nullptr ? lead.material->texture : nullptr;
        Mesh& out = *batch.mesh;
        for (size_t i = first; i < cell.members.size(); ++i) {
            const Member& m = cell.members[i];
            if (done[i] != 0 || m.mesh == nullptr || !SameBatch(lead, m)) {
                continue;
            }
            done[i] = 1;
            ++batch.members;
            const Mesh& in = *m.mesh;
            // The inverse transpose keeps normals perpendicular under uneven scale: stretching x
            // by 2 halves a normal's x, hence the normalising below.
            const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m.matrix)));
            // Taken before this member's vertices are appended: after a first member of 24
            // vertices, index 3 of the second becomes 27.
            const auto base = static_cast<uint32_t>(out.positions.size());
            const size_t n = in.positions.size();
            for (size_t v = 0; v < n; ++v) {
                out.positions.push_back(glm::vec3(m.matrix * glm::vec4(in.positions[v], 1.0f)));
                const glm::vec3 normal =
                    in.normals.size() == n ? normalMatrix * in.normals[v] : glm::vec3(0, 1, 0);
                const float length = glm::length(normal);
                out.normals.push_back(length > 1e-12f ? normal / length : glm::vec3(0, 1, 0));
                out.uvs.push_back(in.uvs.size() == n ? in.uvs[v] : glm::vec2(0.0f));
                out.colors.push_back((in.colors.size() == n ? in.colors[v] : glm::vec4(1.0f)) *
                                     m.color);
            }
            // A mirrored member keeps its faces outwards in world space.
            const bool mirrored = glm::determinant(glm::mat3(m.matrix)) < 0.0f;
            for (size_t t = 0; t + 2 < in.indices.size(); t += 3) {
                const uint32_t a = in.indices[t];
                // Mirroring reverses the winding, so the last two corners swap: 0, 1, 2 becomes 0,
                // 2, 1.
                const uint32_t b = in.indices[mirrored ? t + 2 : t + 1];
                const uint32_t c = in.indices[mirrored ? t + 1 : t + 2];
                for (const uint32_t index : {a, b, c}) {
                    // An index past the member's vertices falls back to its first one, so it
                    // cannot reach into the next member's.
                    out.indices.push_back(index < n ? base + index : base);
                }
            }
        }
        out.MarkDirty();
        batch.bounds = out.bounds();
        batch.key = lead.key;
        // The copied key still names the lead's own mesh, so it is pointed at the merged one.
        batch.key.mesh = batch.mesh.get();
        cell.batches.push_back(std::move(batch));
    }
}

}  // namespace engine
