#pragma once

#include "platform/navigation/NavMeshPath.h"
#include "platform/navigation/NavMeshSettings.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {

struct NavTileRange;
struct NavTileSet;

/// A navigation mesh ready for queries: the polygons of one map for one agent size, with a
/// query object whose search memory is allocated once, so queries allocate nothing.
/// Queries are for the main thread only.
class NavMesh {
  public:
    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    /// Makes the mesh from built or loaded tiles (the data is copied and checked first);
    /// false with a reason when the tiles are not a sound mesh.
    bool Create(const NavTileSet& tiles, std::string& error);

    /// The agent size the mesh was built for.
    const NavAgentSettings& agent() const;
    /// Number of tiles and of polygons.
    int tileCount() const;
    int polygonCount() const;
    /// World box around the polygons.
    glm::vec3 boundsMin() const;
    glm::vec3 boundsMax() const;

    /// The nearest point on the mesh within `maxDistance` of `point` (a box that far each
    /// way, plus the agent height vertically); false when there is none.
    bool SamplePosition(const glm::vec3& point, float maxDistance, glm::vec3& hit) const;
    /// The nearest point on the mesh however far away `point` is; false only when empty.
    bool ClosestPoint(const glm::vec3& point, glm::vec3& hit) const;
    /// The corners of a path from near `from` to the point of the mesh nearest `to`.
    /// False (an invalid path) when `from` is not on or next to the mesh.
    bool CalculatePath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& path) const;

    /// The block of tiles whose ground lies within the box from `lo` to `hi` (heights
    /// ignored); false when the box misses the grid.
    bool TilesAround(const glm::vec3& lo, const glm::vec3& hi, NavTileRange& out) const;
    /// Puts the tiles of `range` from `set` (built for the same grid, e.g. by
    /// NavMeshBuilder::Build with that range) in place of the mesh's own; a tile the set
    /// lacks has no ground any more. False with a reason when the set does not fit this
    /// mesh (which is then unchanged).
    bool ReplaceTiles(const NavTileSet& set, const NavTileRange& range, std::string& error);

    /// Appends the outline of every polygon as line segments (two points each), lifted by
    /// `lift` above the surface: the data a debug view draws.
    void AppendEdgeLines(std::vector<glm::vec3>& lines, float lift = 0.1f) const;

    /// The implementation (for the navigation library only).
    struct Impl;
    Impl& impl() const { return *impl_; }

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
