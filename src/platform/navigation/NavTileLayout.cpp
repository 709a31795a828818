/*
 * Vets the raw bytes of navigation tiles and finds where each part of a tile lies in them.
 * CheckGrid judges the set's grid and comes first, because Read divides by its tile width and
 * compares against its tile counts. Read then works outwards from the header: counts, total size,
 * part pointers, and last the contents those pointers reach, so each step reads only what earlier
 * steps have bounded. Both report failure as a reason and success as an empty string.
 */
#include "platform/navigation/NavTileLayout.h"

#include "platform/navigation/NavTileSet.h"

#include <DetourNavMesh.h>

#include <cmath>

namespace engine {

namespace {

// Rounds up to a multiple of four: 5 gives 8, and 8 stays 8.
int64_t Align4(int64_t n) {
    return (n + 3) & ~int64_t{3};
}

// A count of zero passes without touching `v`, so a tile with no extra detail vertices is
// accepted.
bool Finite(const float* v, int64_t count) {
    for (int64_t i = 0; i < count; ++i) {
        if (!std::isfinite(v[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Dividing the limit by tilesZ instead of multiplying the two counts avoids int overflow; tilesZ
// is known to be at least 1 by then.
std::string NavTileLayout::CheckGrid(const NavTileSet& set) {
    if (set.tilesX < 1 || set.tilesZ < 1 || set.tilesX > (1 << 16) / set.tilesZ ||
        !(set.tileWidth > 0.0f) || !std::isfinite(set.tileWidth) || !Finite(&set.origin.x, 3) ||
        set.tiles.empty()) {
        return "the tile grid is malformed";
    }
    return {};
}

// Nothing is copied: `out` points into `data`, which must outlive it. The pointers are set before
// the contents are checked, so a late failure leaves `out` filled but unusable.
std::string NavTileLayout::Read(const unsigned char* data, int64_t size, const NavTileSet& set,
                                NavTileLayout& out) {
    if (size < static_cast<int64_t>(sizeof(dtMeshHeader))) {
        return "a tile is shorter than its header";
    }
    const auto* h = reinterpret_cast<const dtMeshHeader*>(data);
    if (h->magic != DT_NAVMESH_MAGIC || h->version != DT_NAVMESH_VERSION) {
        return "a tile has no tile header";
    }
    if (h->x < 0 || h->x >= set.tilesX || h->y < 0 || h->y >= set.tilesZ || h->layer != 0) {
        return "a tile lies outside the grid";
    }
    // Its box within its grid cell, give or take a cell (the border the build adds).
    for (const float* corner : {h->bmin, h->bmax}) {
        // For column 2 the corner may lie from 1.0 to 4.0 tile widths from the origin. The test is
        // negated so that a NaN corner fails too.
        const double cellX = (static_cast<double>(corner[0]) - set.origin.x) / set.tileWidth;
        const double cellZ = (static_cast<double>(corner[2]) - set.origin.z) / set.tileWidth;
        if (!(cellX >= h->x - 1.0 && cellX <= h->x + 2.0 && cellZ >= h->y - 1.0 &&
              cellZ <= h->y + 2.0)) {
            return "a tile's bounds lie outside its place in the grid";
        }
    }
    // No off-mesh connections: the polygons are all ground, and the off-mesh ones would
    // start right after them.
    if (h->polyCount < 1 || h->polyCount > 0xffff || h->vertCount < 3 || h->vertCount > 0xffff ||
        h->maxLinkCount < 0 || h->maxLinkCount > (1 << 24) || h->detailMeshCount != h->polyCount ||
        h->detailVertCount < 0 || h->detailVertCount > (1 << 24) || h->detailTriCount < 0 ||
        h->detailTriCount > (1 << 24) || h->bvNodeCount < 0 || h->bvNodeCount > 2 * h->polyCount ||
        h->offMeshConCount != 0 || h->offMeshBase != h->polyCount) {
        return "a tile has impossible counts";
    }
    // The layout Detour writes: each part four-byte aligned, one after the other.
    const int64_t headerSize = Align4(sizeof(dtMeshHeader));
    // The limits on the counts keep these 64-bit sizes far from overflow.
    const int64_t vertsSize = Align4(int64_t{12} * h->vertCount);
    const int64_t polysSize = Align4(static_cast<int64_t>(sizeof(dtPoly)) * h->polyCount);
    const int64_t linksSize = Align4(static_cast<int64_t>(sizeof(dtLink)) * h->maxLinkCount);
    const int64_t detailSize =
        Align4(static_cast<int64_t>(sizeof(dtPolyDetail)) * h->detailMeshCount);
    const int64_t detailVertsSize = Align4(int64_t{12} * h->detailVertCount);
    const int64_t detailTrisSize = Align4(int64_t{4} * h->detailTriCount);
    const int64_t bvSize = Align4(static_cast<int64_t>(sizeof(dtBVNode)) * h->bvNodeCount);
    // An exact match is required, which keeps every part within `data` and refuses trailing bytes.
    if (headerSize + vertsSize + polysSize + linksSize + detailSize + detailVertsSize +
            detailTrisSize + bvSize !=
        size) {
        return "a tile's size does not match its counts";
    }
    const unsigned char* at = data + headerSize;
    out.header = h;
    out.verts = reinterpret_cast<const float*>(at);
    at += vertsSize;
    out.polys = reinterpret_cast<const dtPoly*>(at);
    // The links' room is stepped over: Detour fills it when the tile is added to a mesh.
    at += polysSize + linksSize;
    out.details = reinterpret_cast<const dtPolyDetail*>(at);
    at += detailSize;
    out.detailVerts = reinterpret_cast<const float*>(at);
    at += detailVertsSize;
    out.detailTris = at;
    at += detailTrisSize;
    out.nodes = reinterpret_cast<const dtBVNode*>(at);
    if (!Finite(out.verts, int64_t{3} * h->vertCount) ||
        !Finite(out.detailVerts, int64_t{3} * h->detailVertCount) || !Finite(h->bmin, 3) ||
        !Finite(h->bmax, 3) || !std::isfinite(h->bvQuantFactor) ||
        !std::isfinite(h->walkableClimb)) {
        return "a tile has coordinates that are not numbers";
    }
    for (int i = 0; i < h->polyCount; ++i) {
        const dtPoly& p = out.polys[i];
        if (p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON ||
            p.getType() != DT_POLYTYPE_GROUND) {
            return "a tile has a malformed polygon";
        }
        for (int j = 0; j < p.vertCount; ++j) {
            const bool external = (p.neis[j] & DT_EXT_LINK) != 0;
            // Neighbours are numbered from 1, with 0 for none, so with 5 polygons 5 is valid and 6
            // is not. A border edge stores a side instead of a polygon.
            if (p.verts[j] >= h->vertCount || (!external && p.neis[j] > h->polyCount)) {
                return "a tile's polygon names a missing vertex or neighbour";
            }
        }
        const dtPolyDetail& d = out.details[i];
        // Widened first, since a 32-bit base near its maximum could wrap round to a small sum and
        // pass.
        if (int64_t{d.vertBase} + d.vertCount > h->detailVertCount ||
            int64_t{d.triBase} + d.triCount > h->detailTriCount) {
            return "a tile's height detail is out of range";
        }
        // The nearest point off a polygon follows its detail edges on the boundary (Detour
        // reads through a null pointer when there is none).
        bool boundary = false;
        for (int t = 0; t < d.triCount; ++t) {
            const unsigned char* tri = out.detailTris + (int64_t{d.triBase} + t) * 4;
            for (int k = 0; k < 3; ++k) {
                // Corners count through the polygon's own vertices, then its extra ones: with 4
                // and 2, indices 0 to 5 are valid.
                if (tri[k] >= p.vertCount + d.vertCount) {
                    return "a tile's height detail names a missing vertex";
                }
                boundary =
                    boundary || (dtGetDetailTriEdgeFlags(tri[3], k) & DT_DETAIL_EDGE_BOUNDARY) != 0;
            }
        }
        // Also refuses a polygon with no detail triangles, as the loop then never sets the flag.
        if (!boundary) {
            return "a tile's height detail has no boundary edge";
        }
    }
    for (int i = 0; i < h->bvNodeCount; ++i) {
        // A leaf holds a polygon index; a negative value tells how many nodes to skip to pass a
        // subtree, so it may not exceed the node count.
        if (out.nodes[i].i >= h->polyCount || out.nodes[i].i < -h->bvNodeCount) {
            return "a tile's search tree names a missing polygon";
        }
    }
    return {};
}

}  // namespace engine
