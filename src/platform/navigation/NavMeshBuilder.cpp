/*
 * Samples static collider triangles into cells with Recast and packs each grid tile that has
 * walkable ground into Detour tile data. Build checks the settings, derives one shared
 * configuration and grid, then MarkWalkable and BinIntoTiles fill the rest of Shared. From there
 * Shared is only read, so worker threads can run BuildTile on different tiles at once, each
 * writing to its own result slots. BuildTile runs the Recast stages in a fixed order, since each
 * stage consumes the output of the one before. Build then gathers the slots in grid order, and the
 * first error found there fails the whole build.
 */
#include "platform/navigation/NavMeshBuilder.h"

#include "platform/navigation/NavGeometry.h"
#include "platform/navigation/NavHash.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>

namespace engine {

namespace {

// Bumped whenever the build or the tile format changes, so old cache files are rebuilt.
constexpr uint32_t kBuildVersion = 1;
// Polygon flag of walkable ground; the query filter includes it.
constexpr unsigned short kWalkFlag = 1;
// Detour refuses tiles whose polygons may have more than six vertices, so this cannot be raised on
// its own.
constexpr int kMaxVertsPerPoly = 6;

// Collects the first error Recast reports; timers stay off (no wall clock in the build).
class BuildContext final : public rcContext {
  public:
    // Logging has to stay on, because rcContext hands messages to doLog only while it is enabled.
    BuildContext() : rcContext(true) { enableTimer(false); }
    std::string firstError;

  protected:
    // The length is clamped because a negative one would turn into a huge size_t. Later errors are
    // ignored until the worker clears firstError for its next tile.
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR && firstError.empty()) {
            firstError.assign(msg, static_cast<size_t>(std::max(0, len)));
        }
    }
};

// Recast objects come from Recast's own allocator and have to go back through the matching free
// function. Held in a unique_ptr with these deleters, they are released on every early return of
// BuildTile.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// What every tile shares.
struct Shared {
    // Borrowed from the caller of Build, so the geometry must stay alive and unchanged until all
    // workers have joined.
    const NavGeometry* geometry = nullptr;
    std::vector<unsigned char> areas;  // per triangle
    // A template for all tiles: Build sets the vertical bounds, while the x and z bounds stay zero
    // here and are filled in by BuildTile on its own copy.
    rcConfig config{};
    // Lowest corner of the whole geometry. Tile (0, 0) begins here, not counting its border.
    glm::vec3 gridMin{0.0f};
    float agentHeight = 0.0f;
    float agentRadius = 0.0f;
    float agentClimb = 0.0f;
    int tilesX = 0;
    int tilesZ = 0;
    // Indexed by z * tilesX + x. A triangle near a tile edge is listed in several tiles.
    std::vector<std::vector<int>> tileTriangles;  // triangle indices per tile
    std::vector<std::vector<int>> tileSolids;     // solid indices per tile
};

// Triangles steep by more than the slope limit are walls; both faces of a triangle count,
// as the physics collides with both.
void MarkWalkable(Shared& shared, float maxSlope) {
    const NavGeometry& g = *shared.geometry;
    // The y part of a unit normal is the cosine of the slope, so one cosine replaces an angle per
    // triangle. With a limit of 45 degrees the threshold is about 0.707: a flat floor gives 1 and
    // passes, a 60 degree ramp gives 0.5 and stays a wall.
    const float threshold = std::cos(maxSlope / 180.0f * 3.14159265358979f);
    shared.areas.assign(g.triangleCount(), RC_NULL_AREA);
    for (size_t t = 0; t < g.triangleCount(); ++t) {
        const float* a = &g.vertices[static_cast<size_t>(g.triangles[t * 3]) * 3];
        const float* b = &g.vertices[static_cast<size_t>(g.triangles[t * 3 + 1]) * 3];
        const float* c = &g.vertices[static_cast<size_t>(g.triangles[t * 3 + 2]) * 3];
        const glm::vec3 e0(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
        const glm::vec3 e1(c[0] - a[0], c[1] - a[1], c[2] - a[2]);
        const glm::vec3 n = glm::cross(e0, e1);
        const float length = glm::length(n);
        // The length test keeps degenerate triangles, which have no usable normal, from dividing
        // by nearly zero. They keep the null area.
        if (length > 1e-12f && std::abs(n.y) / length > threshold) {
            shared.areas[t] = RC_WALKABLE_AREA;
        }
    }
}

// Sorts triangles and solids into every tile whose bordered box they overlap.
void BinIntoTiles(Shared& shared) {
    const NavGeometry& g = *shared.geometry;
    const float cs = shared.config.cs;
    const float tileWidth = static_cast<float>(shared.config.tileSize) * cs;
    const float border = static_cast<float>(shared.config.borderSize) * cs;
    const size_t tileCount =
        static_cast<size_t>(shared.tilesX) * static_cast<size_t>(shared.tilesZ);
    shared.tileTriangles.assign(tileCount, {});
    shared.tileSolids.assign(tileCount, {});
    // Calls fn with the index of every tile whose box, widened by the border, meets the given
    // rectangle. With tiles 10 wide, a border of 1 and the grid starting at 0, a triangle from x =
    // 10.2 to 12 gives floor(9.2 / 10) = 0 and floor(13 / 10) = 1. It lies wholly in tile 1, yet
    // tile 0 needs it too, because its border reaches to 11.
    auto forTiles = [&](float minX, float minZ, float maxX, float maxZ, auto&& fn) {
        const int x0 = std::max(
            0, static_cast<int>(std::floor((minX - border - shared.gridMin.x) / tileWidth)));
        const int z0 = std::max(
            0, static_cast<int>(std::floor((minZ - border - shared.gridMin.z) / tileWidth)));
        const int x1 =
            std::min(shared.tilesX - 1,
                     static_cast<int>(std::floor((maxX + border - shared.gridMin.x) / tileWidth)));
        const int z1 =
            std::min(shared.tilesZ - 1,
                     static_cast<int>(std::floor((maxZ + border - shared.gridMin.z) / tileWidth)));
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
                fn(static_cast<size_t>(z * shared.tilesX + x));
            }
        }
    };
    // Triangles are visited in index order, so each tile's list is ascending and the tile is
    // sampled in the same order on every run.
    for (size_t t = 0; t < g.triangleCount(); ++t) {
        float minX = std::numeric_limits<float>::max();
        float minZ = minX;
        float maxX = std::numeric_limits<float>::lowest();
        float maxZ = maxX;
        for (int k = 0; k < 3; ++k) {
            const float* v =
                &g.vertices[static_cast<size_t>(g.triangles[t * 3 + static_cast<size_t>(k)]) * 3];
            minX = std::min(minX, v[0]);
            maxX = std::max(maxX, v[0]);
            minZ = std::min(minZ, v[2]);
            maxZ = std::max(maxZ, v[2]);
        }
        forTiles(minX, minZ, maxX, maxZ,
                 [&](size_t tile) { shared.tileTriangles[tile].push_back(static_cast<int>(t)); });
    }
    for (size_t s = 0; s < g.solids.size(); ++s) {
        const NavSolid& solid = g.solids[s];
        forTiles(solid.boundsMin.x, solid.boundsMin.z, solid.boundsMax.x, solid.boundsMax.z,
                 [&](size_t tile) { shared.tileSolids[tile].push_back(static_cast<int>(s)); });
    }
}

// Spans whose standing room reaches into a solid obstacle are not ground: this closes the
// hollow inside of boxes, whose surface alone would leave a floor within their walls.
void RemoveGroundInsideSolids(const Shared& shared, const std::vector<int>& solids,
                              rcCompactHeightfield& chf) {
    const NavGeometry& g = *shared.geometry;
    const float cs = chf.cs;
    const float ch = chf.ch;
    for (const int index : solids) {
        const NavSolid& solid = g.solids[static_cast<size_t>(index)];
        // The solid's box becomes a range of cells, clamped to this tile's field. When the solid
        // lies outside the field the range is empty and the loops do nothing.
        const int x0 =
            std::max(0, static_cast<int>(std::floor((solid.boundsMin.x - chf.bmin[0]) / cs)));
        const int z0 =
            std::max(0, static_cast<int>(std::floor((solid.boundsMin.z - chf.bmin[2]) / cs)));
        const int x1 = std::min(
            chf.width - 1, static_cast<int>(std::floor((solid.boundsMax.x - chf.bmin[0]) / cs)));
        const int z1 = std::min(
            chf.height - 1, static_cast<int>(std::floor((solid.boundsMax.z - chf.bmin[2]) / cs)));
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
                // The solid is tested at the centre of the cell, hence the half cell.
                const float wx = chf.bmin[0] + (static_cast<float>(x) + 0.5f) * cs;
                const float wz = chf.bmin[2] + (static_cast<float>(z) + 0.5f) * cs;
                // A cell refers to a run of spans, one for each open space above a surface, so
                // stacked floors in the same column are judged separately.
                const rcCompactCell& cell = chf.cells[x + z * chf.width];
                for (unsigned i = cell.index, end = cell.index + cell.count; i < end; ++i) {
                    if (chf.areas[i] == RC_NULL_AREA) {
                        continue;
                    }
                    // Height of the surface the agent would stand on. The tested column starts
                    // half a cell above it so that a solid's own top does not count as blocking:
                    // with cells 0.2 high and a surface at 2.0, an agent 1.8 tall is tested from
                    // 2.1 to 3.8.
                    const float top = chf.bmin[1] + static_cast<float>(chf.spans[i].y) * ch;
                    if (solid.BlocksColumn(wx, wz, top + 0.5f * ch, top + shared.agentHeight)) {
                        chf.areas[i] = RC_NULL_AREA;
                    }
                }
            }
        }
    }
}

// Builds one tile; an empty `out` when the tile has no walkable ground.
bool BuildTile(const Shared& shared, int tx, int tz, BuildContext& ctx, NavTile& out,
               int& polyCount, std::string& error) {
    const NavGeometry& g = *shared.geometry;
    const size_t tileIndex = static_cast<size_t>(tz * shared.tilesX + tx);
    const std::vector<int>& tris = shared.tileTriangles[tileIndex];
    // The place is set even for a tile that stays empty; Build tells the two apart by whether
    // there is data.
    out.x = tx;
    out.z = tz;
    out.data.clear();
    polyCount = 0;
    if (tris.empty()) {
        return true;
    }
    rcConfig cfg = shared.config;
    const float tileWidth = static_cast<float>(cfg.tileSize) * cfg.cs;
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    // The field covers the tile plus a border on each side, so that walls just outside still
    // affect ground near the edge. With 64 cells of 0.5 and a border of 5 cells, tile 1 runs from
    // 29.5 to 66.5 past the grid corner: 37 units, which are the 74 cells in cfg.width.
    cfg.bmin[0] = shared.gridMin.x + static_cast<float>(tx) * tileWidth - border;
    cfg.bmin[2] = shared.gridMin.z + static_cast<float>(tz) * tileWidth - border;
    cfg.bmax[0] = shared.gridMin.x + static_cast<float>(tx + 1) * tileWidth + border;
    cfg.bmax[2] = shared.gridMin.z + static_cast<float>(tz + 1) * tileWidth + border;

    // Sets the error text and returns false, so a failing step can simply return its result.
    // Recast's own first message is appended when there was one.
    auto fail = [&](const char* step) {
        error = fmt::format("tile ({}, {}): {}{}{}", tx, tz, step,
                            ctx.firstError.empty() ? "" : ": ", ctx.firstError);
        return false;
    };

    // Sample the triangles into columns of solid spans.
    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch)) {
        return fail("cannot create the height field");
    }
    // Walls are sampled as well, with the null area: they carry no ground but still take up space
    // and limit head room. The climb passed along lets a walkable surface keep its area when it
    // merges with another whose top is within that many cells.
    for (const int t : tris) {
        const size_t base = static_cast<size_t>(t) * 3;
        if (!rcRasterizeTriangle(&ctx, &g.vertices[static_cast<size_t>(g.triangles[base]) * 3],
                                 &g.vertices[static_cast<size_t>(g.triangles[base + 1]) * 3],
                                 &g.vertices[static_cast<size_t>(g.triangles[base + 2]) * 3],
                                 shared.areas[static_cast<size_t>(t)], *solid, cfg.walkableClimb)) {
            return fail("cannot sample the triangles");
        }
    }
    // Drop ground the agent cannot stand on: ledges, and floors with too little head room.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    // The call above can turn spans walkable again, for instance a kerb low enough to step on. The
    // two filters that only remove ground therefore have to come after it.
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    // The compact form stores the open space above surfaces instead of the solid matter. It links
    // neighbouring cells whose floors differ by no more than the climb and share enough head room.
    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        return fail("cannot compact the height field");
    }
    // Nothing below reads the solid spans, so their memory is given back before the later stages
    // allocate.
    solid.reset();
    // Solids first, so that the agent radius is kept from them too.
    RemoveGroundInsideSolids(shared, shared.tileSolids[tileIndex], *chf);
    // Shrinking by the radius lets path queries treat the agent as a point.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
        return fail("cannot shrink by the agent radius");
    }
    // Partition the ground into simple regions, trace their outlines, make polygons.
    if (!rcBuildDistanceField(&ctx, *chf)) {
        return fail("cannot build the distance field");
    }
    // Passing the border size keeps the border cells out of the regions, so the outlines cover the
    // tile alone and neighbouring tiles do not overlap.
    if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
        return fail("cannot build regions");
    }
    std::unique_ptr<rcContourSet, ContourDeleter> contours(rcAllocContourSet());
    if (!contours ||
        !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) {
        return fail("cannot trace contours");
    }
    // The filters may leave no ground at all. That is a valid empty tile, not an error.
    if (contours->nconts == 0) {
        return true;
    }
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh)) {
        return fail("cannot build polygons");
    }
    // The polygons follow the ground only roughly. The detail mesh adds heights sampled from the
    // compact field, which therefore has to live until this step.
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                         cfg.detailSampleMaxError, *dmesh)) {
        return fail("cannot build the height detail");
    }
    if (pmesh->npolys == 0) {
        return true;
    }
    // Recast leaves the flags for the caller to fill. A polygon without a flag would be passed
    // over by a query filter that asks for kWalkFlag.
    for (int i = 0; i < pmesh->npolys; ++i) {
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
    }

    dtNavMeshCreateParams params;
    // Zeroing leaves the fields not set below empty, among them the off-mesh connections, so none
    // are created.
    std::memset(&params, 0, sizeof(params));
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Detour takes these three in world units, so the agent's exact sizes go in here and not the
    // cell counts rounded in cfg.
    params.walkableHeight = shared.agentHeight;
    params.walkableRadius = shared.agentRadius;
    params.walkableClimb = shared.agentClimb;
    params.tileX = tx;
    // Detour calls the second grid axis y; here it is the world's z.
    params.tileY = tz;
    params.tileLayer = 0;
    // The vertices are stored relative to the polygon mesh's own corner, from which Recast has
    // already trimmed the border. Using cfg.bmin would shift the tile by the border width.
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        return fail("cannot pack the tile (too many vertices?)");
    }
    // Detour allocated the buffer, so the bytes are copied into the tile and the original is
    // returned through dtFree.
    out.data.assign(data, data + size);
    dtFree(data);
    polyCount = pmesh->npolys;
    return true;
}

}  // namespace

std::string NavMeshBuilder::CheckSettings(const NavAgentSettings& agent,
                                          const NavBuildSettings& build) {
    // The comparisons are negated on purpose: every comparison with NaN is false, so a NaN setting
    // is refused as well.
    if (!(agent.radius > 0.0f) || !(agent.height > 0.0f) || !(agent.maxClimb >= 0.0f)) {
        return "the agent radius and height must be positive and the climb not negative";
    }
    if (!(agent.maxSlope >= 0.0f && agent.maxSlope < 90.0f)) {
        return "the agent's slope must be at least 0 and below 90 degrees";
    }
    if (!(build.cellSize > 0.0f) || !(build.cellHeight > 0.0f)) {
        return "the cell size and height must be positive";
    }
    if (build.tileSize < 16 || build.tileSize > 1024) {
        return "the tile size must be 16 to 1024 cells";
    }
    // This division relies on the check above having already refused a cell size of zero.
    if (agent.radius / build.cellSize >= 250.0f) {
        return "the agent radius spans too many cells: use larger cells";
    }
    if (!(build.minRegionArea >= 0.0f)) {
        return "the smallest region area must not be negative";
    }
    return {};
}

// Any new setting that affects the tiles has to be added here, or a cache file built with another
// value would pass as current. The fixed numbers inside Build are not hashed, so changing one of
// them calls for a new kBuildVersion. The thread count is left out because it does not alter the
// result.
uint64_t NavMeshBuilder::Key(uint64_t geometryHash, const NavAgentSettings& agent,
                             const NavBuildSettings& build) {
    NavHash hash;
    hash.Add(kBuildVersion);
    hash.Add(static_cast<uint32_t>(DT_NAVMESH_VERSION));
    hash.Add(geometryHash);
    hash.Add(agent.radius);
    hash.Add(agent.height);
    hash.Add(agent.maxClimb);
    hash.Add(agent.maxSlope);
    hash.Add(build.cellSize);
    hash.Add(build.cellHeight);
    hash.Add(build.tileSize);
    hash.Add(build.minRegionArea);
    return hash.Value();
}

bool NavMeshBuilder::Build(const NavGeometry& geometry, const NavAgentSettings& agent,
                           const NavBuildSettings& build, NavTileSet& out, std::string& error,
                           int threads, const NavTileRange* only) {
    // Cleared first, and filled only after all tiles have succeeded, so a failed build leaves an
    // empty set.
    out = NavTileSet{};
    if (std::string bad = CheckSettings(agent, build); !bad.empty()) {
        error = bad;
        return false;
    }
    glm::vec3 lo, hi;
    if (!geometry.Bounds(lo, hi)) {
        error = "no static colliders to build on";
        return false;
    }
    Shared shared;
    shared.geometry = &geometry;
    shared.agentHeight = agent.height;
    shared.agentRadius = agent.radius;
    shared.agentClimb = agent.maxClimb;
    rcConfig& cfg = shared.config;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.cs = build.cellSize;
    cfg.ch = build.cellHeight;
    cfg.walkableSlopeAngle = agent.maxSlope;
    // Rounding goes against the agent: height and radius up, climb down. With cells of 0.3 both
    // ways, a height of 2.0 becomes 7 cells, a climb of 0.4 becomes 1 and a radius of 0.5 becomes
    // 2. Recast needs a height of at least 3 cells.
    cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(agent.height / cfg.ch)));
    cfg.walkableClimb = static_cast<int>(std::floor(agent.maxClimb / cfg.ch));
    cfg.walkableRadius = std::max(1, static_cast<int>(std::ceil(agent.radius / cfg.cs)));
    // A length of 12 world units turned into cells: 24 with cells of 0.5. Longer border edges are
    // split.
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    // Measured in cells: how far a simplified outline may stray from the traced one.
    cfg.maxSimplificationError = 1.3f;
    // Areas are converted by the square of the cell size. With cells of 0.5, a smallest region of
    // 4 square units is 16 cells, and the merge size of 100 square units below is 400 cells.
    cfg.minRegionArea = static_cast<int>(build.minRegionArea / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = static_cast<int>(100.0f / (cfg.cs * cfg.cs));
    cfg.maxVertsPerPoly = kMaxVertsPerPoly;
    cfg.tileSize = build.tileSize;
    // The border has to be wider than the agent radius, so that shrinking near a tile's edge sees
    // the same walls as the neighbouring tile does. A radius of 2 cells gives a border of 5, and a
    // tile of 64 cells a field of 74.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    // Room above the highest surface for the agent to stand on it.
    cfg.bmin[1] = lo.y - cfg.ch;
    cfg.bmax[1] = hi.y + agent.height;
    // Recast keeps span heights in a few bits, so the vertical range has a fixed number of steps.
    // Taller ground only fits with higher cells.
    if ((cfg.bmax[1] - cfg.bmin[1]) / cfg.ch >= static_cast<float>(RC_SPAN_MAX_HEIGHT)) {
        error = fmt::format("the ground spans {:.0f} units of height: use a larger cell height",
                            hi.y - lo.y);
        return false;
    }

    int gridW = 0;
    int gridH = 0;
    const float bmin[3] = {lo.x, lo.y, lo.z};
    const float bmax[3] = {hi.x, hi.y, hi.z};
    rcCalcGridSize(bmin, bmax, cfg.cs, &gridW, &gridH);
    shared.gridMin = lo;
    // Rounded up so that a partial tile at the far side is kept: 130 cells with tiles of 64 give
    // (130 + 63) / 64 = 3. At least one tile exists even when the geometry has no extent along an
    // axis.
    shared.tilesX = std::max(1, (gridW + cfg.tileSize - 1) / cfg.tileSize);
    shared.tilesZ = std::max(1, (gridH + cfg.tileSize - 1) / cfg.tileSize);
    // Polygon references are 32 bits: tiles and polygons per tile share 22 of them.
    if (shared.tilesX * shared.tilesZ > (1 << 16)) {
        error = fmt::format("{} x {} tiles are too many: use larger tiles or cells", shared.tilesX,
                            shared.tilesZ);
        return false;
    }
    // These two calls are the last to write to shared; the workers read it without a lock.
    MarkWalkable(shared, agent.maxSlope);
    BinIntoTiles(shared);

    const int tileCount = shared.tilesX * shared.tilesZ;
    // One slot per tile, sized before any thread starts. Each index is handed out once, so no two
    // threads touch the same slot and the vectors never reallocate under them.
    std::vector<NavTile> tiles(static_cast<size_t>(tileCount));
    std::vector<int> polys(static_cast<size_t>(tileCount), 0);
    std::vector<std::string> errors(static_cast<size_t>(tileCount));
    std::atomic<int> next{0};
    auto worker = [&] {
        // Each thread has its own context, because firstError is not protected against concurrent
        // use.
        BuildContext ctx;
        for (int i = next++; i < tileCount; i = next++) {
            ctx.firstError.clear();
            const size_t at = static_cast<size_t>(i);
            const int tx = i % shared.tilesX;
            const int tz = i / shared.tilesX;
            // A tile outside the block keeps its empty slots, so it is neither an error nor part
            // of the result.
            if (only != nullptr && !only->Contains(tx, tz)) {
                continue;
            }
            // The return value is not needed here: a failure leaves its text in errors, which is
            // checked after the join.
            BuildTile(shared, tx, tz, ctx, tiles[at], polys[at], errors[at]);
        }
    };
    // The calling thread works too, so one thread fewer is started: 8 threads asked for with 3
    // tiles gives 3 workers, 2 of them in the pool.
    const int workers = std::clamp(threads, 1, std::max(1, tileCount));
    std::vector<std::thread> pool;
    for (int i = 1; i < workers; ++i) {
        pool.emplace_back(worker);
    }
    worker();
    for (std::thread& t : pool) {
        t.join();
    }
    // Tile results are independent, so collecting them in grid order makes the whole
    // mesh the same however many threads ran.
    for (const std::string& e : errors) {
        if (!e.empty()) {
            error = e;
            return false;
        }
    }
    out.origin = glm::vec3(lo.x, lo.y, lo.z);
    out.tileWidth = static_cast<float>(cfg.tileSize) * cfg.cs;
    out.tilesX = shared.tilesX;
    out.tilesZ = shared.tilesZ;
    out.agent = agent;
    out.cellSize = cfg.cs;
    out.cellHeight = cfg.ch;
    for (int i = 0; i < tileCount; ++i) {
        const size_t at = static_cast<size_t>(i);
        if (!tiles[at].data.empty()) {
            // The largest polygon count of a single tile, not a total. With `only` it covers just
            // the tiles built in this call.
            out.maxPolys = std::max(out.maxPolys, polys[at]);
            out.tiles.push_back(std::move(tiles[at]));
        }
    }
    if (out.tiles.empty() && only == nullptr) {
        error = fmt::format("no walkable ground for an agent of radius {} and height {}",
                            agent.radius, agent.height);
        return false;
    }
    return true;
}

}  // namespace engine
