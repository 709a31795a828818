/*
 * Derives data from a mesh's arrays: its box, smooth normals, ground squares for culling, and
 * whether its surface is closed. MarkDirty refreshes the box and raises version_. Chunks and the
 * closed flag are worked out on first request and stored with the version they belong to, so an
 * edit without MarkDirty leaves old results in place. Both also read bounds_, which therefore has
 * to fit the positions by then.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

std::shared_ptr<Mesh> Mesh::Clone() const {
    // The copy starts with its own version, an empty GPU handle and unbuilt caches, so chunks and
    // closedness are worked out afresh for it. Copying bounds_ instead of recomputing it keeps a
    // box given through SetBounds.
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

// Each triangle adds its unnormalised cross product, whose length is twice its area, to its three
// corners, so large triangles weigh more. Legs of 2 and 3 at a right angle add a vector of length
// 6. Vertices that share a place but not an index are not merged, which keeps hard edges hard. The
// version is not raised here.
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
        // Vertices that no triangle uses, or whose normals cancel out, get straight up, which
        // avoids a division by zero.
        n = len > 1e-12f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
    }
}

void Mesh::SetVertices(const std::vector<glm::vec3>& vertices) {
    positions.assign(vertices.begin(), vertices.end());
    MarkDirty();
}

const std::vector<MeshChunk>& Mesh::chunks() const {
    // version_ starts at 1 and chunkVersion_ at 0, so the first call builds.
    if (chunkVersion_ != version_) {
        BuildChunks();
    }
    return chunks_;
}

const std::vector<uint32_t>& Mesh::chunkIndices() const {
    if (chunkVersion_ != version_) {
        BuildChunks();
    }
    // Without chunks the plain index list is the answer, so callers need not tell the two cases
    // apart.
    return chunks_.empty() ? indices : chunkIndices_;
}

bool Mesh::closed() const {
    if (closedVersion_ != version_) {
        closedVersion_ = version_;
        closed_ = FindClosed();
    }
    return closed_;
}

bool Mesh::FindClosed() const {
    const size_t n = positions.size();
    // Fewer than four triangles (12 indices) cannot enclose a volume.
    if (n == 0 || indices.size() < 12 || indices.size() % 3 != 0) {
        return false;
    }
    // Corners at the same place are one point (a box repeats its corners per face). The
    // scratch memory is kept between meshes.
    thread_local std::vector<uint64_t> keys;
    thread_local std::vector<uint32_t> point;
    thread_local std::vector<uint64_t> edges;
    const glm::vec3 lo = bounds_.center - bounds_.extents;
    const float size = std::max({bounds_.extents.x, bounds_.extents.y, bounds_.extents.z});
    // Written as a negated comparison so that NaN is turned away along with zero.
    if (!(size > 0.0f) || !std::isfinite(size)) {
        return false;
    }
    // Cells of a tenth of a millimetre (a millionth of the mesh where it is large),
    // shifted by an odd share of a cell so the centre and the edges of a symmetric shape
    // do not fall on a cell boundary.
    const float cell = std::max(1e-4f, size * 2.0f / 1000000.0f);
    keys.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const glm::vec3 q = glm::floor((positions[i] - lo) / cell + 0.3183f);
        if (!(q.x >= 0.0f && q.y >= 0.0f && q.z >= 0.0f && q.x < 1048576.0f &&
              q.y < 1048576.0f && q.z < 1048576.0f)) {
            return false;  // outside the bounds: not to be trusted
        }
        // Twenty bits per axis: x from bit 40, y from bit 20, z from bit 0. The range check above
        // keeps the axes from running into each other.
        const auto key = static_cast<uint64_t>(q.x) << 40 | static_cast<uint64_t>(q.y) << 20 |
                         static_cast<uint64_t>(q.z);
        keys[i] = key;
    }
    // Point ids: the rank of each corner's place among the distinct places.
    point.resize(n);
    edges.clear();
    // `edges` serves here as scratch space for the sorted distinct keys; it is cleared again
    // before it holds real edges.
    for (size_t i = 0; i < n; ++i) {
        edges.push_back(keys[i]);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    for (size_t i = 0; i < n; ++i) {
        point[i] = static_cast<uint32_t>(std::lower_bound(edges.begin(), edges.end(), keys[i]) -
                                         edges.begin());
    }
    edges.clear();
    double volume = 0.0;
    for (size_t t = 0; t < indices.size(); t += 3) {
        const uint32_t a = indices[t];
        const uint32_t b = indices[t + 1];
        const uint32_t c = indices[t + 2];
        if (a >= n || b >= n || c >= n) {
            return false;
        }
        const uint32_t pa = point[a];
        const uint32_t pb = point[b];
        const uint32_t pc = point[c];
        if (pa == pb || pb == pc || pc == pa) {
            // Leaving the triangle out keeps the edge balance: if pa equals pb, its two other
            // edges run opposite ways and would cancel anyway.
            continue;  // no area: nothing to see from either side
        }
        // A directed edge is packed with its start in the high half and its end in the low half.
        edges.push_back(static_cast<uint64_t>(pa) << 32 | pb);
        edges.push_back(static_cast<uint64_t>(pb) << 32 | pc);
        edges.push_back(static_cast<uint64_t>(pc) << 32 | pa);
        // Sums six times the signed volume of the tetrahedra spanned with the origin; a closed
        // unit cube wound outwards gives 6. Doubles limit the rounding when the mesh lies far from
        // the origin.
        volume += glm::dot(glm::dvec3(positions[a]),
                           glm::cross(glm::dvec3(positions[b]), glm::dvec3(positions[c])));
    }
    if (edges.empty() || !(volume > 0.0)) {
        return false;  // flat, or wound inwards
    }
    std::sort(edges.begin(), edges.end());
    for (size_t i = 0; i < edges.size();) {
        size_t j = i;
        while (j < edges.size() && edges[j] == edges[i]) {
            ++j;
        }
        // Swapping the halves turns edge 3 to 7 into 7 to 3. Whole runs are compared, so an edge
        // shared by four triangles passes when two run each way.
        const uint64_t reverse = (edges[i] << 32) | (edges[i] >> 32);
        const auto range = std::equal_range(edges.begin(), edges.end(), reverse);
        if (static_cast<size_t>(range.second - range.first) != j - i) {
            return false;
        }
        i = j;
    }
    return true;
}

void Mesh::BuildChunks() const {
    // Recorded before the early return, so a mesh that does not qualify is not tested again until
    // its version changes.
    chunkVersion_ = version_;
    chunks_.clear();
    chunkIndices_.clear();
    const size_t triangles = triangleCount();
    const glm::vec3 size = bounds_.extents * 2.0f;
    // Only what lies spread over the ground: a house of many triangles stays whole.
    if (triangles < kChunkTriangles || size.x < 4.0f * size.y || size.z < 4.0f * size.y) {
        return;
    }
    // About a thousand triangles a square, by where each triangle's centre lies.
    const int side = std::clamp(
        static_cast<int>(std::ceil(std::sqrt(static_cast<double>(triangles) / 1024.0))), 2, 16);
    const glm::vec3 lo = bounds_.min();
    const auto cellOf = [&](size_t t) {
        glm::vec3 c(0.0f);
        for (size_t k = 0; k < 3; ++k) {
            const uint32_t i = indices[t * 3 + k];
            c += i < positions.size() ? positions[i] : glm::vec3(0.0f);
        }
        c /= 3.0f;
        // A centre on the far edge would come out as `side`, one past the last column, hence the
        // clamp.
        const int x = std::clamp(static_cast<int>((c.x - lo.x) / size.x * side), 0, side - 1);
        const int z = std::clamp(static_cast<int>((c.z - lo.z) / size.z * side), 0, side - 1);
        return z * side + x;
    };
    // Counting sort: each count goes one slot late, so the running sum turns it into start
    // positions. Counts of 3, 0 and 2 become 0, 3, 3, 5; a square's triangles lie between its own
    // entry and the next.
    std::vector<uint32_t> counts(static_cast<size_t>(side * side) + 1, 0);
    for (size_t t = 0; t < triangles; ++t) {
        ++counts[static_cast<size_t>(cellOf(t)) + 1];
    }
    for (size_t c = 1; c < counts.size(); ++c) {
        counts[c] += counts[c - 1];
    }
    // A separate write cursor per square, because `counts` is still needed for the runs below.
    std::vector<uint32_t> next(counts.begin(), counts.end() - 1);
    chunkIndices_.resize(triangles * 3);
    std::vector<glm::vec3> chunkLo(next.size(), glm::vec3(std::numeric_limits<float>::max()));
    std::vector<glm::vec3> chunkHi(next.size(), glm::vec3(-std::numeric_limits<float>::max()));
    for (size_t t = 0; t < triangles; ++t) {
        const auto cell = static_cast<size_t>(cellOf(t));
        const uint32_t at = next[cell]++ * 3;
        for (size_t k = 0; k < 3; ++k) {
            const uint32_t i = indices[t * 3 + k];
            chunkIndices_[at + k] = i;
            const glm::vec3 p = i < positions.size() ? positions[i] : glm::vec3(0.0f);
            // Triangles go whole to the square of their centre, so the box is taken from the
            // corners and may reach into neighbouring squares.
            chunkLo[cell] = glm::min(chunkLo[cell], p);
            chunkHi[cell] = glm::max(chunkHi[cell], p);
        }
    }
    for (size_t c = 0; c + 1 < counts.size(); ++c) {
        if (counts[c + 1] > counts[c]) {
            // Counts are in triangles, chunk fields in indices, hence the factor of 3.
            chunks_.push_back({counts[c] * 3, (counts[c + 1] - counts[c]) * 3,
                               Bounds::FromMinMax(chunkLo[c], chunkHi[c])});
        }
    }
}

void Mesh::MarkDirty() {
    // Replaces a box given through SetBounds. The caches rebuilt for the new version read this
    // box.
    RecalculateBounds();
    ++version_;
}

}  // namespace engine
