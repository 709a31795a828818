#pragma once

#include "platform/navigation/NavMeshSettings.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace engine {

/// One built tile of a navigation mesh, in the navigation library's own data format.
struct NavTile {
    int x = 0;                  ///< Column of the tile in the grid (along X).
    int z = 0;                  ///< Row of the tile in the grid (along Z).
    std::vector<uint8_t> data;  ///< The tile's polygons, links and detail triangles.
};

/// A block of tiles of the grid, both corners included.
struct NavTileRange {
    int x0 = 0;  ///< First column.
    int z0 = 0;  ///< First row.
    int x1 = 0;  ///< Last column.
    int z1 = 0;  ///< Last row.

    /// True when tile (x, z) lies in the block.
    bool Contains(int x, int z) const { return x >= x0 && x <= x1 && z >= z0 && z <= z1; }

    /// The tiles of a `tilesX` x `tilesZ` grid of `tileWidth` from `origin` that the box
    /// [lo, hi] touches (clamped to the grid); false when it touches none.
    static bool Around(const glm::vec3& origin, float tileWidth, int tilesX, int tilesZ,
                       const glm::vec3& lo, const glm::vec3& hi, NavTileRange& out) {
        const auto column = [&](float v, float start) {
            return static_cast<int>(std::floor((v - start) / tileWidth));
        };
        out.x0 = std::max(0, column(lo.x, origin.x));
        out.z0 = std::max(0, column(lo.z, origin.z));
        out.x1 = std::min(tilesX - 1, column(hi.x, origin.x));
        out.z1 = std::min(tilesZ - 1, column(hi.z, origin.z));
        return out.x0 <= out.x1 && out.z0 <= out.z1;
    }
};

/// A built navigation mesh as data: what the cache file stores and a NavMesh is made from.
struct NavTileSet {
    glm::vec3 origin{0.0f};  ///< World corner of tile (0, 0).
    float tileWidth = 0.0f;  ///< Width of a tile along X and Z.
    int tilesX = 0;          ///< Columns of the grid.
    int tilesZ = 0;          ///< Rows of the grid.
    int maxPolys = 0;        ///< Most polygons in one tile.
    NavAgentSettings agent;  ///< Agent size the mesh was built for.
    float cellSize = 0.0f;   ///< Sampling cell of the build.
    float cellHeight = 0.0f;
    std::vector<NavTile> tiles;  ///< Non-empty tiles, by row then column.
};

}  // namespace engine
