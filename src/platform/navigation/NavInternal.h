#pragma once

// Private to the navigation library: the Detour state behind NavMesh and NavMeshAgent.

#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshPath.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <glm/glm.hpp>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

namespace nav_detail {

/// Longest polygon corridor a path keeps.
inline constexpr int kMaxPathPolys = 1024;
/// Search nodes of the query object: enough for a path across a whole map.
inline constexpr int kMaxSearchNodes = 8192;

/// Frees Detour objects through Detour's allocator.
struct MeshDeleter {
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};
/// Likewise for the query object.
struct QueryDeleter {
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};

/// A Detour point (three floats) as a vector.
inline glm::vec3 ToGlm(const float* v) {
    return glm::vec3(v[0], v[1], v[2]);
}

/// Horizontal distance.
inline float Distance2D(const glm::vec3& a, const glm::vec3& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace nav_detail

/// The Detour mesh, its one query object and the scratch its queries share.
struct NavMesh::Impl {
    std::unique_ptr<dtNavMesh, nav_detail::MeshDeleter> mesh;         ///< The polygons.
    std::unique_ptr<dtNavMeshQuery, nav_detail::QueryDeleter> query;  ///< Search memory.
    dtQueryFilter filter;    ///< Every walkable polygon, at equal cost.
    NavAgentSettings agent;  ///< The agent size the mesh was built for.
    glm::vec3 lo{0.0f};      ///< World box around the tiles.
    glm::vec3 hi{0.0f};
    int tiles = 0;     ///< Tiles in the mesh.
    int polygons = 0;  ///< Polygons in the mesh.
    /// The tile grid: its corner, tile width, columns and rows, and the most polygons a
    /// tile may have.
    glm::vec3 origin{0.0f};
    float tileWidth = 0.0f;
    int tilesX = 0;
    int tilesZ = 0;
    int maxTilePolys = 0;
    /// The connected piece of ground of each polygon (slot: tileBase[tile index] + polygon).
    std::vector<uint32_t> component;
    /// First slot of each tile index in `component`.
    std::vector<int> tileBase;

    /// Scratch shared by every query of this mesh (one thread): allocated once.
    std::array<dtPolyRef, nav_detail::kMaxPathPolys> polys{};
    std::array<float, kMaxPathCorners * 3> cornerVerts{};  ///< Corner scratch.
    std::array<unsigned char, kMaxPathCorners> cornerFlags{};
    std::array<dtPolyRef, kMaxPathCorners> cornerRefs{};

    /// The nearest polygon within a box of these half sizes around `p`, or 0.
    dtPolyRef Nearest(const glm::vec3& p, const glm::vec3& halfExtents, glm::vec3& onMesh);
    /// The nearest polygon to where an agent stands: near its feet first, then up to
    /// sixteen agent radii around; 0 when it is farther off than that.
    dtPolyRef NearestToAgent(const glm::vec3& p, glm::vec3& onMesh);
    /// The nearest polygon however far: the search box grows until it holds the mesh.
    dtPolyRef NearestAnywhere(const glm::vec3& p, glm::vec3& onMesh);
    /// The nearest polygon of one piece of ground, however far; 0 when it has none.
    dtPolyRef NearestInComponent(const glm::vec3& p, uint32_t wanted, glm::vec3& onMesh);
    /// Where a way from `startRef` towards `p` can end: the mesh point nearest `p` when it
    /// is on the same piece of ground (`reachable`), else the nearest point that is.
    dtPolyRef SnapDestination(dtPolyRef startRef, const glm::vec3& p, glm::vec3& onMesh,
                              bool& reachable);
    /// Where to search from for a point: a point very far off is brought within ten
    /// thousand units of the mesh (its nearest polygon hardly changes), so that search
    /// boxes stay finite.
    glm::vec3 SearchCentre(const glm::vec3& p) const;
    /// The piece of ground a polygon belongs to.
    uint32_t ComponentOf(dtPolyRef ref) const;
    /// Labels the connected pieces of ground, once the tiles are in.
    void LabelComponents();
    /// Counts the tiles and polygons and finds the box around them.
    void Measure();
    /// A polygon corridor between two mesh points into `polys`; its count, 0 when none.
    /// `end` becomes the corridor's last point; `partial` tells whether it falls short of
    /// `endRef`, and `truncated` whether only the search limits cut it short.
    int FindCorridor(dtPolyRef startRef, const glm::vec3& start, dtPolyRef endRef, glm::vec3& end,
                     bool& partial, bool& truncated);
};

}  // namespace engine
