#pragma once

// Private to the browser's navigation library: the state behind NavMesh there, a graph of
// the baked mesh's polygons with searches of its own (the browser has no Detour).

#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshPath.h"
#include "platform/navigation/NavPolyGraph.h"

#include <glm/glm.hpp>

#include <array>
#include <cmath>

namespace engine {

namespace nav_web {

/// Longest polygon corridor a path keeps.
inline constexpr int kMaxCorridor = 1024;

/// Horizontal distance.
inline float Distance2D(const glm::vec3& a, const glm::vec3& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace nav_web

/// The polygon graph, the agent size and the scratch the queries share.
struct NavMesh::Impl {
    NavPolyGraph graph;      ///< The polygons and their searches.
    bool made = false;       ///< A mesh was made.
    NavAgentSettings agent;  ///< The agent size the mesh was built for.
    /// The tile grid: its corner, tile width, columns and rows.
    glm::vec3 origin{0.0f};
    float tileWidth = 0.0f;
    int tilesX = 0;
    int tilesZ = 0;
    /// Scratch shared by every query of this mesh (one thread): allocated once.
    std::array<int, nav_web::kMaxCorridor> corridor{};
    std::array<glm::vec3, kMaxPathCorners + 1> corners{};

    /// The nearest polygon to where an agent stands: near its feet first, then up to
    /// sixteen agent radii around; NavPolyGraph::kNone when it is farther off than that.
    int NearestToAgent(const glm::vec3& p, glm::vec3& onMesh) const;
    /// The nearest polygon however far (of one piece of ground when `component` >= 0).
    int NearestAnywhere(const glm::vec3& p, glm::vec3& onMesh, int component = -1) const;
    /// Where a way from `start` towards `p` can end: the mesh point nearest `p` when it is
    /// on the same piece of ground (`reachable`), else the nearest point that is.
    int SnapDestination(int start, const glm::vec3& p, glm::vec3& onMesh, bool& reachable) const;
};

}  // namespace engine
