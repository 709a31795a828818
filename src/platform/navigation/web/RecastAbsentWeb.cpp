// Only for a browser build made without Recast/Detour (its source could not be had): every
// navigation mesh build and query the navigation library asks of them fails, so the game
// runs on with no navigation mesh and a logged error, as it would with one that cannot be
// built. Compiled against the library's own headers, so the signatures cannot drift.
#ifdef TB_WEB_NO_RECAST

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>
#include <Recast.h>

#include <cstdlib>

// Allocation: nothing is ever made, which the callers report as a failed build or query.
void* dtAlloc(size_t /*size*/, dtAllocHint /*hint*/) {
    return nullptr;
}
void dtFree(void* ptr) {
    std::free(ptr);
}
dtNavMesh* dtAllocNavMesh() {
    return nullptr;
}
void dtFreeNavMesh(dtNavMesh* /*mesh*/) {}
dtNavMeshQuery* dtAllocNavMeshQuery() {
    return nullptr;
}
void dtFreeNavMeshQuery(dtNavMeshQuery* /*query*/) {}
bool dtCreateNavMeshData(dtNavMeshCreateParams* /*params*/, unsigned char** outData,
                         int* outDataSize) {
    *outData = nullptr;
    *outDataSize = 0;
    return false;
}

// No mesh or query ever exists, so these are never reached; they fail all the same.
dtStatus dtNavMesh::init(const dtNavMeshParams* /*params*/) {
    return DT_FAILURE;
}
dtStatus dtNavMesh::addTile(unsigned char* /*data*/, int /*dataSize*/, int /*flags*/,
                            dtTileRef /*lastRef*/, dtTileRef* /*result*/) {
    return DT_FAILURE;
}
dtStatus dtNavMesh::removeTile(dtTileRef /*ref*/, unsigned char** data, int* dataSize) {
    if (data != nullptr) {
        *data = nullptr;
    }
    if (dataSize != nullptr) {
        *dataSize = 0;
    }
    return DT_FAILURE;
}
dtTileRef dtNavMesh::getTileRefAt(int /*x*/, int /*y*/, int /*layer*/) const {
    return 0;
}
int dtNavMesh::getMaxTiles() const {
    return 0;
}
dtPolyRef dtNavMesh::getPolyRefBase(const dtMeshTile* /*tile*/) const {
    return 0;
}
const dtMeshTile* dtNavMesh::getTile(int /*i*/) const {
    return nullptr;
}
void dtNavMesh::getTileAndPolyByRefUnsafe(const dtPolyRef /*ref*/, const dtMeshTile** tile,
                                          const dtPoly** poly) const {
    *tile = nullptr;
    *poly = nullptr;
}
dtStatus dtNavMeshQuery::init(const dtNavMesh* /*nav*/, const int /*maxNodes*/) {
    return DT_FAILURE;
}
dtStatus dtNavMeshQuery::closestPointOnPoly(dtPolyRef /*ref*/, const float* /*pos*/,
                                            float* /*closest*/, bool* /*posOverPoly*/) const {
    return DT_FAILURE;
}
dtStatus dtNavMeshQuery::findNearestPoly(const float* /*center*/, const float* /*halfExtents*/,
                                         const dtQueryFilter* /*filter*/, dtPolyRef* nearestRef,
                                         float* /*nearestPt*/) const {
    *nearestRef = 0;
    return DT_FAILURE;
}
dtStatus dtNavMeshQuery::findPath(dtPolyRef /*startRef*/, dtPolyRef /*endRef*/,
                                  const float* /*startPos*/, const float* /*endPos*/,
                                  const dtQueryFilter* /*filter*/, dtPolyRef* /*path*/,
                                  int* pathCount, const int /*maxPath*/) const {
    *pathCount = 0;
    return DT_FAILURE;
}
dtStatus dtNavMeshQuery::findStraightPath(const float* /*startPos*/, const float* /*endPos*/,
                                          const dtPolyRef* /*path*/, const int /*pathSize*/,
                                          float* /*straightPath*/,
                                          unsigned char* /*straightPathFlags*/,
                                          dtPolyRef* /*straightPathRefs*/, int* straightPathCount,
                                          const int /*maxStraightPath*/,
                                          const int /*options*/) const {
    *straightPathCount = 0;
    return DT_FAILURE;
}
dtStatus dtNavMeshQuery::queryPolygons(const float* /*center*/, const float* /*halfExtents*/,
                                       const dtQueryFilter* /*filter*/,
                                       dtPolyQuery* /*query*/) const {
    return DT_FAILURE;
}

// Plain values: a filter that lets everything through, an empty corridor.
dtQueryFilter::dtQueryFilter() : m_includeFlags(0xffff), m_excludeFlags(0) {
    for (float& cost : m_areaCost) {
        cost = 1.0f;
    }
}
dtPathCorridor::dtPathCorridor() : m_pos{}, m_target{}, m_path(nullptr), m_npath(0), m_maxPath(0) {}
dtPathCorridor::~dtPathCorridor() = default;
bool dtPathCorridor::init(const int /*maxPath*/) {
    return false;
}
void dtPathCorridor::reset(dtPolyRef /*ref*/, const float* /*pos*/) {
    m_npath = 0;
}
int dtPathCorridor::findCorners(float* /*cornerVerts*/, unsigned char* /*cornerFlags*/,
                                dtPolyRef* /*cornerPolys*/, const int /*maxCorners*/,
                                dtNavMeshQuery* /*navquery*/, const dtQueryFilter* /*filter*/) {
    return 0;
}
bool dtPathCorridor::movePosition(const float* /*npos*/, dtNavMeshQuery* /*navquery*/,
                                  const dtQueryFilter* /*filter*/) {
    return false;
}
void dtPathCorridor::setCorridor(const float* /*target*/, const dtPolyRef* /*polys*/,
                                 const int /*npath*/) {
    m_npath = 0;
}

// Recast: no height field is ever allocated, so a build stops at its first step.
rcHeightfield* rcAllocHeightfield() {
    return nullptr;
}
void rcFreeHeightField(rcHeightfield* /*hf*/) {}
rcCompactHeightfield* rcAllocCompactHeightfield() {
    return nullptr;
}
void rcFreeCompactHeightfield(rcCompactHeightfield* /*chf*/) {}
rcContourSet* rcAllocContourSet() {
    return nullptr;
}
void rcFreeContourSet(rcContourSet* /*cset*/) {}
rcPolyMesh* rcAllocPolyMesh() {
    return nullptr;
}
void rcFreePolyMesh(rcPolyMesh* /*pmesh*/) {}
rcPolyMeshDetail* rcAllocPolyMeshDetail() {
    return nullptr;
}
void rcFreePolyMeshDetail(rcPolyMeshDetail* /*dmesh*/) {}
void rcCalcGridSize(const float* bmin, const float* bmax, float cs, int* w, int* h) {
    *w = static_cast<int>((bmax[0] - bmin[0]) / cs + 0.5f);
    *h = static_cast<int>((bmax[2] - bmin[2]) / cs + 0.5f);
}
bool rcCreateHeightfield(rcContext*, rcHeightfield&, int, int, const float*, const float*, float,
                         float) {
    return false;
}
bool rcRasterizeTriangle(rcContext*, const float*, const float*, const float*, const unsigned char,
                         rcHeightfield&, const int) {
    return false;
}
void rcFilterLowHangingWalkableObstacles(rcContext*, const int, rcHeightfield&) {}
void rcFilterLedgeSpans(rcContext*, const int, const int, rcHeightfield&) {}
void rcFilterWalkableLowHeightSpans(rcContext*, int, rcHeightfield&) {}
bool rcBuildCompactHeightfield(rcContext*, const int, const int, rcHeightfield&,
                               rcCompactHeightfield&) {
    return false;
}
bool rcErodeWalkableArea(rcContext*, int, rcCompactHeightfield&) {
    return false;
}
bool rcBuildDistanceField(rcContext*, rcCompactHeightfield&) {
    return false;
}
bool rcBuildRegions(rcContext*, rcCompactHeightfield&, const int, const int, const int) {
    return false;
}
bool rcBuildContours(rcContext*, rcCompactHeightfield&, const float, const int, rcContourSet&,
                     const int) {
    return false;
}
bool rcBuildPolyMesh(rcContext*, rcContourSet&, const int, rcPolyMesh&) {
    return false;
}
bool rcBuildPolyMeshDetail(rcContext*, const rcPolyMesh&, const rcCompactHeightfield&, const float,
                           const float, rcPolyMeshDetail&) {
    return false;
}

#endif  // TB_WEB_NO_RECAST
