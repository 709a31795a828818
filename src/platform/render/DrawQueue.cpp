/*
 * Collects the objects of one pass and turns them into instanced draw calls. Each Add stores an
 * item with its key, and Build sorts indices to those items, then walks the sorted order once,
 * appending instance data to the caller's vector and opening a new batch when the key changes. The
 * comparison of keys rests on a single tuple, so sorting and merging agree on what counts as the
 * same state. The batches hold positions in the caller's vector, so they are only meaningful
 * together with the vector given to Build.
 */
#include "platform/render/DrawQueue.h"

#include "platform/render/Mesh.h"

#include <algorithm>
#include <tuple>

namespace engine {

namespace {

// Both key operators and the sorts in Build compare through this tuple, so a field added to
// DrawKey has to be added here too; otherwise objects that differ in it would merge into one draw.
// The flag lit is negated because false sorts before true, which puts lit keys first.
auto Tie(const DrawKey& k) {
    // Program first (unlit and textured variants), then what each batch binds.
    return std::make_tuple(!k.lit, k.texture != nullptr, k.texture, static_cast<int>(k.blend),
                           k.receiveShadows, k.emission.x, k.emission.y, k.emission.z,
                           k.textureST.x, k.textureST.y, k.textureST.z, k.textureST.w, k.mesh,
                           k.mirrored, k.firstIndex, k.indexCount);
}

}  // namespace

DrawKey DrawKey::Of(const Mesh* mesh, const Material* material, bool receiveShadows) {
    DrawKey k;
    k.mesh = mesh;
    k.receiveShadows = receiveShadows;
    if (material != nullptr) {
        k.texture = material->texture.get();
        const glm::vec2 scale = material->mainTextureScale();
        const glm::vec2 offset = material->mainTextureOffset();
        k.textureST = {scale.x, scale.y, offset.x, offset.y};
        k.emission = material->emission;
        k.blend = material->blend;
        k.lit = material->lit;
    }
    if (k.texture == nullptr) {
        // Without a texture its coordinates do not matter.
        k.textureST = {1.0f, 1.0f, 0.0f, 0.0f};
    }
    return k;
}

bool DrawKey::operator==(const DrawKey& other) const {
    return Tie(*this) == Tie(other);
}

bool DrawKey::operator<(const DrawKey& other) const {
    return Tie(*this) < Tie(other);
}

void DrawQueue::Clear() {
    items_.clear();
    batches_.clear();
}

void DrawQueue::Reserve(size_t items) {
    // Only the capacity of the items is tested; the other two vectors are reserved along with it,
    // since neither needs more entries than there are items.
    if (items_.capacity() < items) {
        items_.reserve(items);
        order_.reserve(items);
        batches_.reserve(items);
    }
}

void DrawQueue::Add(const DrawKey& key, const glm::mat4& m, const glm::vec4& tint, float distance,
                    bool background) {
    Item& item = items_.emplace_back();
    item.key = key;
    for (int r = 0; r < 3; ++r) {
        // glm indexes matrices as m[column][row], so this gathers row r across the four columns.
        // The bottom row is dropped, as it is 0, 0, 0, 1 for an affine matrix.
        item.instance.rows[r] = glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]);
    }
    item.instance.tint = tint;
    item.distance = distance;
    item.groupDistance = distance;
    item.background = background;
}

void DrawQueue::Build(bool backToFront, bool merge, std::vector<InstanceData>& instances) {
    batches_.clear();
    order_.resize(items_.size());
    for (uint32_t i = 0; i < order_.size(); ++i) {
        order_[i] = i;
    }
    // Ties fall back to the queue order, so every run draws the same way.
    if (backToFront) {
        std::sort(order_.begin(), order_.end(), [this](uint32_t a, uint32_t b) {
            const float da = items_[a].distance;
            const float db = items_[b].distance;
            return da != db ? da > db : a < b;
        });
    } else {
        // Grouped by state first, to find how near each group's nearest object is...
        std::sort(order_.begin(), order_.end(), [this](uint32_t a, uint32_t b) {
            const Item& x = items_[a];
            const Item& y = items_[b];
            if (x.background != y.background) {
                return y.background;
            }
            const auto tx = Tie(x.key);
            const auto ty = Tie(y.key);
            if (tx != ty) {
                return tx < ty;
            }
            return x.distance != y.distance ? x.distance < y.distance : a < b;
        });
        // The sort above puts each key's nearest object first, and this pass hands that distance
        // down the run. With key A at 3 and 9 and key B at 5, both A items get 3 and B gets 5, so
        // A draws whole before B.
        for (size_t i = 0; i < order_.size(); ++i) {
            Item& item = items_[order_[i]];
            const Item* head = i > 0 ? &items_[order_[i - 1]] : nullptr;
            item.groupDistance =
                head != nullptr && head->key == item.key ? head->groupDistance : item.distance;
        }
        // ...then the groups front to back, so the depth test spares the pixels that near
        // objects cover: a software rasteriser shades far fewer of them.
        std::sort(order_.begin(), order_.end(), [this](uint32_t a, uint32_t b) {
            const Item& x = items_[a];
            const Item& y = items_[b];
            if (x.background != y.background) {
                return y.background;
            }
            if (x.groupDistance != y.groupDistance) {
                return x.groupDistance < y.groupDistance;
            }
            const auto tx = Tie(x.key);
            const auto ty = Tie(y.key);
            if (tx != ty) {
                return tx < ty;
            }
            return x.distance != y.distance ? x.distance < y.distance : a < b;
        });
    }
    for (const uint32_t index : order_) {
        const Item& item = items_[index];
        // Only the batch just opened can take the item, so equal keys that are apart in the order
        // stay separate batches.
        if (!merge || batches_.empty() || !(batches_.back().key == item.key)) {
            DrawBatch& b = batches_.emplace_back();
            b.key = item.key;
            // Counted from the start of the shared vector, which may already hold the instances of
            // other queues.
            b.firstInstance = static_cast<uint32_t>(instances.size());
        }
        instances.push_back(item.instance);
        ++batches_.back().instanceCount;
    }
}

}  // namespace engine
