// The browser's navigation mesh: the baked tiles read into a polygon graph whose own searches
// answer the queries Detour answers natively.
#include "platform/navigation/NavMesh.h"

#include "platform/navigation/NavTileSet.h"
#include "platform/navigation/web/NavWebInternal.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace engine {

namespace {

// Searches for the nearest ground start at most this far beyond the mesh's box.
constexpr float kSearchReach = 10000.0f;

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

int NavMesh::Impl::NearestToAgent(const glm::vec3& p, glm::vec3& onMesh) const {
    const float r = agent.radius;
    const float h = std::max(agent.height, 1.0f) * 2.0f;
    if (int poly = graph.Nearest(p, glm::vec3(2.0f * r, h, 2.0f * r), onMesh);
        poly != NavPolyGraph::kNone) {
        return poly;
    }
    // A vehicle that coasted off its ground, or was pushed up a slope, still finds its way
    // back from farther out.
    return graph.Nearest(p, glm::vec3(16.0f * r, std::max(h, 8.0f * r), 16.0f * r), onMesh);
}

int NavMesh::Impl::NearestAnywhere(const glm::vec3& point, glm::vec3& onMesh, int component) const {
    if (!made || !Finite(point)) {
        return NavPolyGraph::kNone;
    }
    const glm::vec3 lo = graph.boundsMin();
    const glm::vec3 hi = graph.boundsMax();
    const glm::vec3 p =
        glm::clamp(point, lo - glm::vec3(kSearchReach), hi + glm::vec3(kSearchReach));
    // Growing boxes; the last one just holds the mesh.
    const glm::vec3 reach = glm::max(glm::abs(p - lo), glm::abs(hi - p));
    const float limit = std::max({reach.x, reach.y, reach.z}) + 1.0f;
    for (float half = std::max(2.0f * agent.radius, 2.0f);; half = std::min(half * 4.0f, limit)) {
        const float vertical = std::max(half, 2.0f * agent.height);
        if (int poly = graph.Nearest(p, glm::vec3(half, vertical, half), onMesh, component);
            poly != NavPolyGraph::kNone) {
            return poly;
        }
        if (half >= limit) {
            return NavPolyGraph::kNone;
        }
    }
}

int NavMesh::Impl::SnapDestination(int start, const glm::vec3& p, glm::vec3& onMesh,
                                   bool& reachable) const {
    reachable = false;
    const int nearest = NearestAnywhere(p, onMesh);
    if (nearest == NavPolyGraph::kNone) {
        return NavPolyGraph::kNone;
    }
    const int wanted = graph.ComponentOf(start);
    if (graph.ComponentOf(nearest) == wanted) {
        reachable = true;
        return nearest;
    }
    // The nearest ground is cut off (a roof, a walled yard): end as close as can be reached.
    return NearestAnywhere(p, onMesh, wanted);
}

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}

NavMesh::~NavMesh() = default;

bool NavMesh::Create(const NavTileSet& set, std::string& error) {
    impl_ = std::make_unique<Impl>();
    Impl& m = *impl_;
    if (!m.graph.Create(set, error)) {
        return false;
    }
    m.made = true;
    m.agent = set.agent;
    m.origin = set.origin;
    m.tileWidth = set.tileWidth;
    m.tilesX = set.tilesX;
    m.tilesZ = set.tilesZ;
    return true;
}

const NavAgentSettings& NavMesh::agent() const {
    return impl_->agent;
}

int NavMesh::tileCount() const {
    return impl_->made ? impl_->graph.tileCount() : 0;
}

int NavMesh::polygonCount() const {
    return impl_->made ? impl_->graph.polygonCount() : 0;
}

glm::vec3 NavMesh::boundsMin() const {
    return impl_->made ? impl_->graph.boundsMin() : glm::vec3(0.0f);
}

glm::vec3 NavMesh::boundsMax() const {
    return impl_->made ? impl_->graph.boundsMax() : glm::vec3(0.0f);
}

bool NavMesh::SamplePosition(const glm::vec3& point, float maxDistance, glm::vec3& hit) const {
    if (!impl_->made || !(maxDistance >= 0.0f)) {
        return false;
    }
    const glm::vec3 half(maxDistance, maxDistance + impl_->agent.height, maxDistance);
    return impl_->graph.Nearest(point, half, hit) != NavPolyGraph::kNone;
}

bool NavMesh::ClosestPoint(const glm::vec3& point, glm::vec3& hit) const {
    return impl_->NearestAnywhere(point, hit) != NavPolyGraph::kNone;
}

bool NavMesh::CalculatePath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& path) const {
    path.Clear();
    Impl& m = *impl_;
    if (!m.made || !Finite(from)) {
        return false;
    }
    glm::vec3 start, end;
    bool reachable = false;
    const int startPoly = m.NearestToAgent(from, start);
    const int endPoly = startPoly != NavPolyGraph::kNone
                            ? m.SnapDestination(startPoly, to, end, reachable)
                            : NavPolyGraph::kNone;
    if (endPoly == NavPolyGraph::kNone) {
        return false;
    }
    bool truncated = false;
    const int count = m.graph.FindCorridor(startPoly, start, endPoly, end, m.corridor, truncated);
    if (count == 0) {
        return false;
    }
    if (truncated) {
        // The corridor stops short: the way ends at the point of its last polygon nearest
        // the destination.
        end = m.graph.ClosestPoint(m.corridor[static_cast<size_t>(count - 1)], end);
    }
    const int corners = m.graph.StraightPath(
        start, end, std::span<const int>(m.corridor.data(), static_cast<size_t>(count)),
        std::span<glm::vec3>(m.corners.data(), kMaxPathCorners));
    for (int i = 0; i < corners; ++i) {
        path.Add(m.corners[static_cast<size_t>(i)]);
    }
    path.SetStatus(truncated || !reachable ? NavMeshPathStatus::Partial
                                           : NavMeshPathStatus::Complete);
    return true;
}

bool NavMesh::TilesAround(const glm::vec3& lo, const glm::vec3& hi, NavTileRange& out) const {
    const Impl& m = *impl_;
    if (!m.made || !(m.tileWidth > 0.0f) || !Finite(lo) || !Finite(hi)) {
        return false;
    }
    return NavTileRange::Around(m.origin, m.tileWidth, m.tilesX, m.tilesZ, lo, hi, out);
}

bool NavMesh::ReplaceTiles(const NavTileSet& set, const NavTileRange& range, std::string& error) {
    (void)set;
    (void)range;
    // Tiles are rebuilt with Recast, which the browser does not have: its meshes stay as baked.
    error = "the browser's navigation meshes are baked and cannot be rebuilt in part";
    return false;
}

void NavMesh::AppendEdgeLines(std::vector<glm::vec3>& lines, float lift) const {
    if (impl_->made) {
        impl_->graph.AppendEdgeLines(lines, lift);
    }
}

}  // namespace engine
