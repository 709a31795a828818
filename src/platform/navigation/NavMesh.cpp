/*
 * Turns checked tiles into a Detour mesh and answers nearest-point and path queries on it. Create
 * starts from a fresh Impl, adds the tiles, measures them, sets up the query object and labels the
 * connected ground; until the query object exists, queries return false. A path request snaps its
 * start to the mesh, snaps its goal to ground the start can reach, searches a polygon corridor and
 * reduces it to corners. Queries share one query object and its scratch arrays, so each overwrites
 * the results of the last. Whoever changes tiles must run Measure and LabelComponents afterwards,
 * because searches rely on the box and the labels.
 */
#include "platform/navigation/NavMesh.h"

#include "platform/navigation/NavInternal.h"
#include "platform/navigation/NavTileLayout.h"
#include "platform/navigation/NavTileSet.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace engine {

using nav_detail::ToGlm;

namespace {

// Searches for the nearest ground start at most this far beyond the mesh's box.
constexpr float kSearchReach = 10000.0f;

// NaN and both infinities count as not finite; a count of zero gives true.
bool Finite(const float* v, int64_t count) {
    for (int64_t i = 0; i < count; ++i) {
        if (!std::isfinite(v[i])) {
            return false;
        }
    }
    return true;
}

// Finds the polygon of one piece of ground nearest a point among those a box search touches,
// measuring as Detour's own nearest-polygon search does.
class NearestOfComponent final : public dtPolyQuery {
  public:
    // Keeps the pointer to the centre, not a copy, so the point must outlive the search.
    NearestOfComponent(const NavMesh::Impl& mesh, uint32_t wanted, const float* center)
        : mesh_(mesh), wanted_(wanted), center_(center) {}

    // Detour may hand over the polygons of one search in several batches, so the best so far lives
    // in members rather than in this call.
    void process(const dtMeshTile* tile, dtPoly** polys, dtPolyRef* refs, int count) override {
        (void)polys;
        for (int i = 0; i < count; ++i) {
            if (mesh_.ComponentOf(refs[i]) != wanted_) {
                continue;
            }
            float closest[3];
            bool over = false;
            mesh_.query->closestPointOnPoly(refs[i], center_, closest, &over);
            float d;
            if (over) {
                // Straight above or below: only the height beyond a step counts.
                d = std::abs(center_[1] - closest[1]) - tile->header->walkableClimb;
                // With a climb of 0.5, a point 3 above the polygon scores 2.5 squared, 6.25, while
                // one 0.3 above scores 0 and counts as standing on it.
                d = d > 0.0f ? d * d : 0.0f;
            } else {
                // Squared like the other branch, so that polygons below and beside the point
                // compare in the same unit.
                d = dtVdistSqr(center_, closest);
            }
            // On a tie the polygon seen first stays.
            if (d < bestDistance) {
                bestDistance = d;
                best = refs[i];
                dtVcopy(bestPoint, closest);
            }
        }
    }

    dtPolyRef best = 0;
    float bestDistance = std::numeric_limits<float>::max();
    float bestPoint[3] = {0.0f, 0.0f, 0.0f};

  private:
    const NavMesh::Impl& mesh_;
    uint32_t wanted_;
    const float* center_;
};

}  // namespace

// The reference must be non-zero and belong to a tile present when LabelComponents last ran:
// decoding only splits the bits and checks nothing, so a stale one would read another polygon's
// slot.
uint32_t NavMesh::Impl::ComponentOf(dtPolyRef ref) const {
    unsigned salt = 0;
    unsigned it = 0;
    unsigned ip = 0;
    mesh->decodePolyId(ref, salt, it, ip);
    return component[static_cast<size_t>(tileBase[it]) + ip];
}

// Gives each tile index a run of slots, then floods from each polygon that has no label yet. Tiles
// with 3, 0 and 5 polygons get bases 0, 3 and 3, and 8 slots in all. Labels are numbered afresh on
// each run, so one must not be kept across a tile change.
void NavMesh::Impl::LabelComponents() {
    const dtNavMesh& nav = *mesh;
    tileBase.assign(static_cast<size_t>(nav.getMaxTiles()), 0);
    int slots = 0;
    for (int i = 0; i < nav.getMaxTiles(); ++i) {
        tileBase[static_cast<size_t>(i)] = slots;
        const dtMeshTile* tile = nav.getTile(i);
        slots += tile->header != nullptr ? tile->header->polyCount : 0;
    }
    // Labels count up from 0, so the largest value is free to mean "none yet".
    constexpr uint32_t kUnlabelled = std::numeric_limits<uint32_t>::max();
    component.assign(static_cast<size_t>(slots), kUnlabelled);
    std::vector<dtPolyRef> open;
    uint32_t next = 0;
    // Flood each unlabelled polygon's piece through the links, tiles and polygons in order.
    for (int i = 0; i < nav.getMaxTiles(); ++i) {
        const dtMeshTile* tile = nav.getTile(i);
        if (tile->header == nullptr) {
            continue;
        }
        const dtPolyRef base = nav.getPolyRefBase(tile);
        for (int p = 0; p < tile->header->polyCount; ++p) {
            if (component[static_cast<size_t>(tileBase[static_cast<size_t>(i)] + p)] !=
                kUnlabelled) {
                continue;
            }
            const uint32_t label = next++;
            component[static_cast<size_t>(tileBase[static_cast<size_t>(i)] + p)] = label;
            // The polygon index sits in the lowest bits of a reference, so or-ing it onto the
            // tile's base makes the full reference.
            open.assign(1, base | static_cast<dtPolyRef>(p));
            while (!open.empty()) {
                const dtPolyRef ref = open.back();
                open.pop_back();
                const dtMeshTile* t = nullptr;
                const dtPoly* poly = nullptr;
                // The unchecked lookup will do here: the references come from the mesh's own tiles
                // and links.
                nav.getTileAndPolyByRefUnsafe(ref, &t, &poly);
                for (unsigned k = poly->firstLink; k != DT_NULL_LINK; k = t->links[k].next) {
                    const dtPolyRef neighbour = t->links[k].ref;
                    if (neighbour == 0) {
                        continue;
                    }
                    unsigned salt = 0;
                    unsigned nt = 0;
                    unsigned np = 0;
                    nav.decodePolyId(neighbour, salt, nt, np);
                    uint32_t& slot = component[static_cast<size_t>(tileBase[nt]) + np];
                    if (slot == kUnlabelled) {
                        // Labelled when pushed, not when popped, so a polygon enters the stack
                        // only once even if several neighbours link to it.
                        slot = label;
                        open.push_back(neighbour);
                    }
                }
            }
        }
    }
}

// Searches growing boxes and stops at the first that touches the wanted ground. With an agent
// radius of 0.5 and a limit of 50, the half sizes are 2, 8, 32 and 50. `onMesh` is written only on
// success.
dtPolyRef NavMesh::Impl::NearestInComponent(const glm::vec3& point, uint32_t wanted,
                                            glm::vec3& onMesh) {
    if (!dtVisfinite(&point.x)) {
        return 0;
    }
    const glm::vec3 p = SearchCentre(point);
    const glm::vec3 reach = glm::max(glm::abs(p - lo), glm::abs(hi - p));
    // The farthest side of the mesh's box as seen from p, plus a margin for rounding: for a mesh
    // from 0 to 100 on x and p at -20, the reach is 120 and the limit 121.
    const float limit = std::max({reach.x, reach.y, reach.z}) + 1.0f;
    // The last box is the one that just holds the mesh: larger ones walk more grid for nothing.
    for (float half = std::max(2.0f * agent.radius, 2.0f);; half = std::min(half * 4.0f, limit)) {
        // Never less than two agent heights, so that a small first box still finds ground somewhat
        // above or below.
        const float vertical = std::max(half, 2.0f * agent.height);
        const float extents[3] = {half, vertical, half};
        NearestOfComponent nearest(*this, wanted, &p.x);
        query->queryPolygons(&p.x, extents, &filter, &nearest);
        if (nearest.best != 0) {
            onMesh = ToGlm(nearest.bestPoint);
            return nearest.best;
        }
        // The growth is capped at exactly `limit`, so this test ends the loop after the box that
        // holds the whole mesh has been tried.
        if (half >= limit) {
            return 0;
        }
    }
}

dtPolyRef NavMesh::Impl::SnapDestination(dtPolyRef startRef, const glm::vec3& p, glm::vec3& onMesh,
                                         bool& reachable) {
    // Set before the first return, so the caller can read it even when nothing is found.
    reachable = false;
    const dtPolyRef nearest = NearestAnywhere(p, onMesh);
    if (nearest == 0) {
        return 0;
    }
    const uint32_t wanted = ComponentOf(startRef);
    if (ComponentOf(nearest) == wanted) {
        reachable = true;
        return nearest;
    }
    // The nearest ground is cut off (a roof, a walled yard): end as close as can be reached.
    return NearestInComponent(p, wanted, onMesh);
}

// With the mesh ending at x = 500, a point at 1,000,000 is moved to 10,500. Needs a measured mesh
// that isn't empty: with no tiles `lo` lies above `hi`, which is why NearestAnywhere tests the
// polygon count first.
glm::vec3 NavMesh::Impl::SearchCentre(const glm::vec3& p) const {
    return glm::clamp(p, lo - glm::vec3(kSearchReach), hi + glm::vec3(kSearchReach));
}

// Leaves `onMesh` untouched when it returns 0, so callers must test the result before using the
// point.
dtPolyRef NavMesh::Impl::Nearest(const glm::vec3& p, const glm::vec3& halfExtents,
                                 glm::vec3& onMesh) {
    if (!dtVisfinite(&p.x)) {
        return 0;
    }
    dtPolyRef ref = 0;
    float point[3];
    // Detour reports success with a zero reference when the box touches no polygon, so both tests
    // are needed.
    if (dtStatusFailed(query->findNearestPoly(&p.x, &halfExtents.x, &filter, &ref, point)) ||
        ref == 0) {
        return 0;
    }
    onMesh = ToGlm(point);
    return ref;
}

// For a radius of 0.5 and a height of 2, the first box has half sizes 1, 4, 1 and the second 8, 4,
// 8. The small one comes first so that an agent on its ground never pays for the wide search.
dtPolyRef NavMesh::Impl::NearestToAgent(const glm::vec3& p, glm::vec3& onMesh) {
    const float r = agent.radius;
    const float h = std::max(agent.height, 1.0f) * 2.0f;
    if (dtPolyRef ref = Nearest(p, glm::vec3(2.0f * r, h, 2.0f * r), onMesh)) {
        return ref;
    }
    // A vehicle that coasted off its ground, or was pushed up a slope, still finds its way
    // back from farther out.
    return Nearest(p, glm::vec3(16.0f * r, std::max(h, 8.0f * r), 16.0f * r), onMesh);
}

// Grows its box as NearestInComponent does, but takes ground of any piece.
dtPolyRef NavMesh::Impl::NearestAnywhere(const glm::vec3& point, glm::vec3& onMesh) {
    if (polygons == 0 || !dtVisfinite(&point.x)) {
        return 0;
    }
    const glm::vec3 p = SearchCentre(point);
    // The box that surely holds the whole mesh, seen from p.
    const glm::vec3 reach = glm::max(glm::abs(p - lo), glm::abs(hi - p));
    const float limit = std::max({reach.x, reach.y, reach.z}) + 1.0f;
    // The last box is the one that just holds the mesh: larger ones walk more grid for nothing.
    for (float half = std::max(2.0f * agent.radius, 2.0f);; half = std::min(half * 4.0f, limit)) {
        const float vertical = std::max(half, 2.0f * agent.height);
        if (dtPolyRef ref = Nearest(p, glm::vec3(half, vertical, half), onMesh)) {
            return ref;
        }
        if (half >= limit) {
            return 0;
        }
    }
}

// Leaves the corridor in `polys`, where it stays valid only until the next search on this mesh.
int NavMesh::Impl::FindCorridor(dtPolyRef startRef, const glm::vec3& start, dtPolyRef endRef,
                                glm::vec3& end, bool& partial, bool& truncated) {
    int count = 0;
    const dtStatus status = query->findPath(startRef, endRef, &start.x, &end.x, &filter,
                                            polys.data(), &count, nav_detail::kMaxPathPolys);
    partial = false;
    truncated = false;
    if (dtStatusFailed(status) || count == 0) {
        return 0;
    }
    // When the goal can't be reached, Detour still succeeds with a corridor to the closest polygon
    // it found, so only the last polygon tells whether the way is whole.
    if (polys[static_cast<size_t>(count - 1)] != endRef) {
        partial = true;
        // Tells a way cut short by buffer or node limits, which a new search from farther along
        // may continue, from one that has no connection.
        truncated =
            dtStatusDetail(status, DT_BUFFER_TOO_SMALL) || dtStatusDetail(status, DT_OUT_OF_NODES);
        float closest[3];
        if (dtStatusSucceed(query->closestPointOnPoly(polys[static_cast<size_t>(count - 1)], &end.x,
                                                      closest, nullptr))) {
            // Pulls the end onto the last polygon, so the corners computed from this corridor end
            // on ground it covers.
            end = ToGlm(closest);
        }
    }
    return count;
}

// The Impl exists from the start, so methods test only for a missing mesh or query inside it.
NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}

NavMesh::~NavMesh() = default;

// Drops the old mesh before checking the new tiles, so a failure doesn't bring it back, and any
// reference taken from impl() earlier dangles after the call.
bool NavMesh::Create(const NavTileSet& set, std::string& error) {
    impl_ = std::make_unique<Impl>();
    Impl& m = *impl_;
    if (std::string why = NavTileLayout::CheckGrid(set); !why.empty()) {
        error = why;
        return false;
    }
    int maxPolys = 1;
    double low = set.origin.y;
    double high = set.origin.y;
    for (const NavTile& tile : set.tiles) {
        NavTileLayout layout;
        if (std::string why = NavTileLayout::Read(
                tile.data.data(), static_cast<int64_t>(tile.data.size()), set, layout);
            !why.empty()) {
            error = why;
            return false;
        }
        const dtMeshHeader* header = layout.header;
        maxPolys = std::max(maxPolys, header->polyCount);
        low = std::min(low, static_cast<double>(header->bmin[1]));
        high = std::max(high, static_cast<double>(header->bmax[1]));
    }
    // Detour walks every grid cell a search box covers, inside the grid or not; the widest
    // search (from kSearchReach beyond the mesh, a box just holding it) must stay a bounded
    // walk.
    const double span = std::max(
        static_cast<double>(std::max(set.tilesX, set.tilesZ)) * set.tileWidth + 2.0 * set.tileWidth,
        high - low);
    // Ten by ten tiles of width 32 with little height span 384, giving about 649 cells across and
    // 421,000 in all, which passes. At width 5 the span is 60, giving about 4,024 across and 16
    // million in all, which is refused.
    const double cellsAcross = 2.0 * (kSearchReach + span + 1.0) / set.tileWidth;
    if (cellsAcross * cellsAcross > 1e7) {
        error = "the tiles are too small for searches over the map";
        return false;
    }
    // Polygon references are 32 bits; Detour needs ten of them for its salt.
    const unsigned tileBits = dtIlog2(dtNextPow2(static_cast<unsigned>(set.tilesX * set.tilesZ)));
    const unsigned polyBits = dtIlog2(dtNextPow2(static_cast<unsigned>(maxPolys)));
    // 100 tiles round up to 128 and take 7 bits, 300 polygons round up to 512 and take 9: 16 of
    // the 22 bits left beside the salt.
    if (tileBits + polyBits > 22) {
        error = fmt::format("{} tiles of up to {} polygons do not fit 32-bit references",
                            set.tilesX * set.tilesZ, maxPolys);
        return false;
    }
    dtNavMeshParams params;
    std::memset(&params, 0, sizeof(params));
    params.orig[0] = set.origin.x;
    params.orig[1] = set.origin.y;
    params.orig[2] = set.origin.z;
    params.tileWidth = set.tileWidth;
    params.tileHeight = set.tileWidth;
    params.maxTiles = 1 << tileBits;
    // Every bit the tiles leave goes to the polygons, so that a tile built again with more
    // polygons than before (ground changed under it) still fits.
    params.maxPolys = 1 << (22 - tileBits);
    m.mesh.reset(dtAllocNavMesh());
    if (!m.mesh || dtStatusFailed(m.mesh->init(&params))) {
        error = "cannot set up the mesh";
        return false;
    }
    m.origin = set.origin;
    m.tileWidth = set.tileWidth;
    m.tilesX = set.tilesX;
    m.tilesZ = set.tilesZ;
    // ReplaceTiles holds new tiles to this limit; with 7 tile bits it is 2 to the 15th, 32,768
    // polygons.
    m.maxTilePolys = static_cast<int>(params.maxPolys);
    for (const NavTile& tile : set.tiles) {
        const int size = static_cast<int>(tile.data.size());
        // Must come from Detour's allocator, because the mesh later releases it with dtFree.
        auto* data = static_cast<unsigned char*>(dtAlloc(tile.data.size(), DT_ALLOC_PERM));
        if (data == nullptr) {
            error = "out of memory";
            return false;
        }
        // Detour writes its links into the tile memory, so working on a copy leaves the set as it
        // was.
        std::memcpy(data, tile.data.data(), tile.data.size());
        // The mesh owns the copy from here; it is ours to free only when refused.
        if (dtStatusFailed(m.mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(data);
            error = "two tiles claim the same place";
            return false;
        }
    }
    m.Measure();
    // The query keeps a plain pointer to the mesh, so the mesh must outlive it; Impl declares the
    // mesh first and so destroys it last.
    m.query.reset(dtAllocNavMeshQuery());
    if (!m.query || dtStatusFailed(m.query->init(m.mesh.get(), nav_detail::kMaxSearchNodes))) {
        error = "cannot set up the query";
        return false;
    }
    m.agent = set.agent;
    // Comes after the last tile, since links across a tile border exist only once both neighbours
    // are in.
    m.LabelComponents();
    return true;
}

// Counts from scratch, so it can run again after tiles are swapped. With no tiles the box stays
// inside out, its low corner above its high one.
void NavMesh::Impl::Measure() {
    tiles = 0;
    polygons = 0;
    lo = glm::vec3(std::numeric_limits<float>::max());
    hi = glm::vec3(std::numeric_limits<float>::lowest());
    const dtNavMesh& nav = *mesh;
    for (int i = 0; i < nav.getMaxTiles(); ++i) {
        // Unused tile slots have no header.
        const dtMeshHeader* header = nav.getTile(i)->header;
        if (header == nullptr) {
            continue;
        }
        ++tiles;
        polygons += header->polyCount;
        lo = glm::min(lo, ToGlm(header->bmin));
        hi = glm::max(hi, ToGlm(header->bmax));
    }
}

bool NavMesh::TilesAround(const glm::vec3& lo, const glm::vec3& hi, NavTileRange& out) const {
    const Impl& m = *impl_;
    // Written as a negated comparison so that a NaN width is refused along with zero, the width
    // before Create.
    if (!m.mesh || !(m.tileWidth > 0.0f) || !Finite(&lo.x, 3) || !Finite(&hi.x, 3)) {
        return false;
    }
    return NavTileRange::Around(m.origin, m.tileWidth, m.tilesX, m.tilesZ, lo, hi, out);
}

// Empties the whole range, then adds the set's tiles that lie in it; tiles of the set outside the
// range are ignored. The mesh object stays, so the query remains attached, but references to
// polygons of removed tiles go stale.
bool NavMesh::ReplaceTiles(const NavTileSet& set, const NavTileRange& range, std::string& error) {
    Impl& m = *impl_;
    if (!m.mesh) {
        error = "the mesh is empty";
        return false;
    }
    // Tiles are found by their column and row: the grid's height does not matter.
    if (set.origin.x != m.origin.x || set.origin.z != m.origin.z || set.tileWidth != m.tileWidth ||
        set.tilesX != m.tilesX || set.tilesZ != m.tilesZ) {
        error = "the tiles are laid out on another grid";
        return false;
    }
    // Everything is checked before the first tile goes, so a refusal changes nothing.
    for (const NavTile& tile : set.tiles) {
        if (!range.Contains(tile.x, tile.z)) {
            continue;
        }
        NavTileLayout layout;
        if (std::string why = NavTileLayout::Read(
                tile.data.data(), static_cast<int64_t>(tile.data.size()), set, layout);
            !why.empty()) {
            error = why;
            return false;
        }
        // A polygon's index has to fit the bits Create fixed for it, which can't change while the
        // mesh lives.
        if (layout.header->polyCount > m.maxTilePolys) {
            error = "a tile has more polygons than the mesh has room for";
            return false;
        }
    }
    for (int z = range.z0; z <= range.z1; ++z) {
        for (int x = range.x0; x <= range.x1; ++x) {
            if (const dtTileRef ref = m.mesh->getTileRefAt(x, z, 0); ref != 0) {
                // The tile owns its data, so the mesh frees it here and there is nothing to take
                // back.
                m.mesh->removeTile(ref, nullptr, nullptr);
            }
        }
    }
    // Starts only once the range is empty, because Detour refuses a tile whose place is taken.
    for (const NavTile& tile : set.tiles) {
        if (!range.Contains(tile.x, tile.z)) {
            continue;
        }
        auto* data = static_cast<unsigned char*>(dtAlloc(tile.data.size(), DT_ALLOC_PERM));
        if (data == nullptr) {
            error = "out of memory";
            return false;
        }
        std::memcpy(data, tile.data.data(), tile.data.size());
        if (dtStatusFailed(m.mesh->addTile(data, static_cast<int>(tile.data.size()),
                                           DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(data);
            error = "a tile does not fit the mesh";
            // Tiles have already changed by now, so the box and labels are brought in line with
            // what the mesh holds even on this failure.
            m.Measure();
            m.LabelComponents();
            return false;
        }
    }
    m.Measure();
    // A changed polygon count in one tile shifts the slots of those after it, so the labels are
    // rebuilt for the whole mesh, not just the range.
    m.LabelComponents();
    return true;
}

const NavAgentSettings& NavMesh::agent() const {
    return impl_->agent;
}

int NavMesh::tileCount() const {
    return impl_->tiles;
}

int NavMesh::polygonCount() const {
    return impl_->polygons;
}

// Both corners are zero before Create; once measured with no tiles, the minimum is the largest
// float and the maximum the lowest.
glm::vec3 NavMesh::boundsMin() const {
    return impl_->lo;
}

glm::vec3 NavMesh::boundsMax() const {
    return impl_->hi;
}

// A distance of 2 with an agent height of 1.8 searches half sizes 2, 3.8, 2. Because this is a
// box, a hit can lie farther than `maxDistance` in a straight line. Negative and NaN distances
// give false.
bool NavMesh::SamplePosition(const glm::vec3& point, float maxDistance, glm::vec3& hit) const {
    if (!impl_->query || !(maxDistance >= 0.0f)) {
        return false;
    }
    const glm::vec3 half(maxDistance, maxDistance + impl_->agent.height, maxDistance);
    return impl_->Nearest(point, half, hit) != 0;
}

bool NavMesh::ClosestPoint(const glm::vec3& point, glm::vec3& hit) const {
    return impl_->query && impl_->NearestAnywhere(point, hit) != 0;
}

// The first corner is the mesh point near `from`, not `from` itself. The path is cleared first, so
// no corners of an earlier one survive a failure.
bool NavMesh::CalculatePath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& path) const {
    path.Clear();
    Impl& m = *impl_;
    if (!m.query) {
        return false;
    }
    glm::vec3 start, end;
    bool reachable = false;
    const dtPolyRef startRef = m.NearestToAgent(from, start);
    // Snapping reads the label of the start polygon, so it is skipped when there is none.
    const dtPolyRef endRef = startRef != 0 ? m.SnapDestination(startRef, to, end, reachable) : 0;
    if (endRef == 0) {
        return false;
    }
    bool partial = false;
    bool truncated = false;
    // May move `end` back to where the corridor stops; the corner search below needs that moved
    // point.
    const int count = m.FindCorridor(startRef, start, endRef, end, partial, truncated);
    if (count == 0) {
        return false;
    }
    int corners = 0;
    if (dtStatusFailed(m.query->findStraightPath(&start.x, &end.x, m.polys.data(), count,
                                                 m.cornerVerts.data(), m.cornerFlags.data(),
                                                 m.cornerRefs.data(), &corners, kMaxPathCorners))) {
        return false;
    }
    for (int i = 0; i < corners; ++i) {
        path.Add(ToGlm(&m.cornerVerts[static_cast<size_t>(i) * 3]));
    }
    // Both tests are needed: when the goal was swapped for reachable ground, the corridor can
    // reach that substitute in full and `partial` stays false.
    path.SetStatus(partial || !reachable ? NavMeshPathStatus::Partial
                                         : NavMeshPathStatus::Complete);
    return true;
}

// Adds to `lines` without clearing it. Polygons are outlined one by one, so an edge shared by two
// appears twice.
void NavMesh::AppendEdgeLines(std::vector<glm::vec3>& lines, float lift) const {
    const dtNavMesh* mesh = impl_->mesh.get();
    if (mesh == nullptr) {
        return;
    }
    const glm::vec3 up(0.0f, lift, 0.0f);
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh->getTile(i);
        if (tile == nullptr || tile->header == nullptr) {
            continue;
        }
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            const dtPolyDetail& detail = tile->detailMeshes[p];
            // The detail triangles follow the ground; their outer edges outline the polygon.
            auto vertex = [&](unsigned char v) {
                // Indices below the polygon's vertex count are its own corners, later ones are
                // extra detail vertices: with 4 corners and a base of 10, index 6 is detail vertex
                // 12.
                const float* at =
                    v < poly.vertCount
                        ? &tile->verts[poly.verts[v] * 3]
                        : &tile->detailVerts[(detail.vertBase + v - poly.vertCount) * 3];
                return ToGlm(at) + up;
            };
            for (int t = 0; t < detail.triCount; ++t) {
                // Four bytes per triangle: three vertex indices, then the flags of its edges.
                const unsigned char* tri = &tile->detailTris[(detail.triBase + t) * 4];
                for (int e = 0; e < 3; ++e) {
                    if ((dtGetDetailTriEdgeFlags(tri[3], e) & DT_DETAIL_EDGE_BOUNDARY) != 0) {
                        lines.push_back(vertex(tri[e]));
                        // The remainder closes the triangle: edge 2 runs from corner 2 back to
                        // corner 0.
                        lines.push_back(vertex(tri[(e + 1) % 3]));
                    }
                }
            }
        }
    }
}

}  // namespace engine
