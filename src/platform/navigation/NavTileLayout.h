#pragma once

#include <cstdint>
#include <string>

struct dtBVNode;
struct dtMeshHeader;
struct dtPoly;
struct dtPolyDetail;

namespace engine {

struct NavTileSet;

/// Where the parts of one tile's data lie, found by Read once every count and index in it
/// has been checked. Tiles come from files (the cache, the baked meshes of the browser
/// build), and both back ends read through these offsets, so a damaged or foreign tile must
/// be refused before anything is read at all.
struct NavTileLayout {
    const dtMeshHeader* header = nullptr;       ///< The tile's header, at its start.
    const float* verts = nullptr;               ///< Polygon vertices, three floats each.
    const dtPoly* polys = nullptr;              ///< The polygons.
    const dtPolyDetail* details = nullptr;      ///< Each polygon's height detail.
    const float* detailVerts = nullptr;         ///< Extra vertices of the height detail.
    const unsigned char* detailTris = nullptr;  ///< Detail triangles, four bytes each.
    const dtBVNode* nodes = nullptr;            ///< The polygons' search tree.

    /// Why `set`'s grid cannot hold tiles ("the tile grid is malformed"), or empty.
    static std::string CheckGrid(const NavTileSet& set);
    /// Checks the `size` bytes of one tile of `set` and fills `out` with its parts; the
    /// reason when the tile is not sound (`out` then unusable), else empty.
    static std::string Read(const unsigned char* data, int64_t size, const NavTileSet& set,
                            NavTileLayout& out);
};

}  // namespace engine
