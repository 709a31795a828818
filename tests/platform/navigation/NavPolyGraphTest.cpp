// The polygon graph's own searches over a mesh built and baked natively (what the browser
// answers path queries with): ways round the wall and houses as short as Detour's, nearest
// points where Detour finds them, corridors cut to their room, and damaged tiles refused
// by both back ends alike.
#include "LogCapture.h"
#include "NavScenes.h"

#include "platform/navigation/NavGeometry.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshBuilder.h"
#include "platform/navigation/NavMeshCache.h"
#include "platform/navigation/NavPolyGraph.h"
#include "platform/navigation/NavTileLayout.h"

#include <DetourNavMesh.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>

namespace {

namespace fs = std::filesystem;
using engine::NavPolyGraph;
using nav_scenes::NavScene;
using nav_scenes::Obstacle;

struct Way {
    const char* what;
    glm::vec3 from;
    glm::vec3 to;
};

// Holds two searchers over the same field: the surface's own Detour mesh as the reference, and a
// graph made from tiles that are built separately with the same geometry and settings. A fatal
// failure in SetUp keeps the test body from running.
class NavPolyGraphTest : public ::testing::Test {
  protected:
    void SetUp() override {
        nav_scenes::BuildWalledField(scene);
        surface = &scene.AddSurface();
        ASSERT_TRUE(surface->BuildNavMesh());
        detour = surface->navMesh();
        std::string error;
        ASSERT_TRUE(engine::NavMeshBuilder::Build(surface->CollectGeometry(),
                                                  surface->agentSettings(),
                                                  surface->buildSettings(), tiles, error))
            << error;
        ASSERT_TRUE(graph.Create(tiles, error)) << error;
    }

    // The graph's way between two points, as the browser's mesh plans it: from the polygon
    // nearest each end, through the corridor, pulled straight.
    int Plan(const glm::vec3& from, const glm::vec3& to, std::span<glm::vec3> corners,
             std::span<int> corridor, int* corridorLength = nullptr) {
        // Half the size of the search box: each end may lie up to 6 units from the mesh along each
        // axis. If either end finds no polygon, the result is 0 corners.
        const glm::vec3 half(6.0f, 6.0f, 6.0f);
        glm::vec3 start, end;
        const int a = graph.Nearest(from, half, start);
        const int b = graph.Nearest(to, half, end);
        if (a == NavPolyGraph::kNone || b == NavPolyGraph::kNone) {
            return 0;
        }
        // Not passed on to the caller, so the corridor given to Plan should be roomy; the tests
        // use 1024 entries.
        bool truncated = false;
        const int length = graph.FindCorridor(a, start, b, end, corridor, truncated);
        if (corridorLength != nullptr) {
            *corridorLength = length;
        }
        if (length == 0) {
            return 0;
        }
        // Only the first length entries were written by the search, so the span leaves out the
        // unused rest of the buffer. The result is the number of corners written.
        return graph.StraightPath(
            start, end, std::span<const int>(corridor.data(), static_cast<size_t>(length)),
            corners);
    }

    LogCapture log;
    NavScene scene;
    // Both pointers refer to objects that belong to the scene, which is declared before them.
    engine::NavMeshSurface* surface = nullptr;
    engine::NavMesh* detour = nullptr;
    engine::NavTileSet tiles;
    NavPolyGraph graph;
};

// Sums the legs in three dimensions. Corners (0,0,0), (3,0,4) and (3,0,10) give 5 + 6 = 11; an
// empty span or a single corner gives 0.
float Length(std::span<const glm::vec3> corners) {
    float length = 0.0f;
    for (size_t i = 1; i < corners.size(); ++i) {
        length += glm::distance(corners[i - 1], corners[i]);
    }
    return length;
}

TEST_F(NavPolyGraphTest, WaysGoRoundTheWallAndHousesAsShortAsDetoursWays) {
    // The tiles are linked across their borders: the field spans several.
    ASSERT_GT(graph.tileCount(), 4);
    // Equal counts show that both sides were made from matching tiles; without that, comparing
    // lengths below would mean little.
    EXPECT_EQ(graph.tileCount(), detour->tileCount());
    EXPECT_EQ(graph.polygonCount(), detour->polygonCount());
    const Way ways[] = {
        {"across the wall", {-50.0f, 0.0f, 0.0f}, {50.0f, 0.0f, 0.0f}},
        {"back across, to the other end", {50.0f, 0.0f, -5.0f}, {-50.0f, 0.0f, 8.0f}},
        {"along the wall past the houses", {-20.0f, 0.0f, -50.0f}, {-22.0f, 0.0f, 50.0f}},
        {"round a house", {-20.0f, 0.0f, 24.0f}, {-20.0f, 0.0f, 0.0f}},
        {"in the open", {30.0f, 0.0f, -40.0f}, {45.0f, 0.0f, -30.0f}},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        std::array<glm::vec3, engine::kMaxPathCorners> corners{};
        std::array<int, 1024> corridor{};
        int length = 0;
        const int count = Plan(way.from, way.to, corners, corridor, &length);
        ASSERT_GE(count, 2);
        // Each polygon of the corridor shares an edge with the next.
        for (int i = 1; i < length; ++i) {
            EXPECT_TRUE(graph.Linked(corridor[static_cast<size_t>(i - 1)],
                                     corridor[static_cast<size_t>(i)]));
        }
        const std::span<const glm::vec3> way2(corners.data(), static_cast<size_t>(count));
        // The ends are snapped to the mesh, so they may differ from the points asked for, mostly
        // in height, since the ways are given at height 0.
        EXPECT_LT(glm::distance(way2.front(), way.from), 3.0f);
        EXPECT_LT(glm::distance(way2.back(), way.to), 3.0f);
        // The mesh keeps the agent's radius (1.5) from every obstacle; the way keeps most of it.
        for (const Obstacle& o : scene.obstacles) {
            for (int i = 1; i < count; ++i) {
                EXPECT_FALSE(
                    o.Crosses(way2[static_cast<size_t>(i - 1)], way2[static_cast<size_t>(i)], 1.0f))
                    << "leg " << i << " through the obstacle at " << o.center.x << ", "
                    << o.center.z;
            }
        }
        engine::NavMeshPath reference;
        ASSERT_TRUE(detour->CalculatePath(way.from, way.to, reference));
        // The tolerance grows with the way: for a reference of 120 units it is 3.6 + 0.5 = 4.1. It
        // works in both directions, so a way that is much too short, as one cutting through an
        // obstacle would be, fails as well.
        EXPECT_NEAR(Length(way2), reference.Length(), 0.03f * reference.Length() + 0.5f);
    }
}

TEST_F(NavPolyGraphTest, NearestPointsAreWhereDetourFindsThem) {
    const glm::vec3 points[] = {
        {-30.0f, 5.0f, 30.0f},  // Above open ground.
        {0.3f, 0.0f, 0.0f},     // Inside the wall: the nearest ground beside it.
        {-21.5f, 0.0f, 12.0f},  // Inside a house, off its middle.
        {24.0f, 0.0f, -8.0f},   // Inside another.
        {48.0f, -2.0f, 47.0f},  // Below the ground near the field's corner.
    };
    for (const glm::vec3& p : points) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y << ", " << p.z);
        glm::vec3 expected, found;
        ASSERT_TRUE(detour->SamplePosition(p, 8.0f, expected));
        // The box reaches 8 units to each side and 10.5 up and down. The polygon's index is not
        // compared, just the point found, because the two back ends number polygons in their own
        // ways.
        ASSERT_NE(graph.Nearest(p, glm::vec3(8.0f, 8.0f + 2.5f, 8.0f), found), NavPolyGraph::kNone);
        EXPECT_NEAR(found.x, expected.x, 0.3f);
        EXPECT_NEAR(found.z, expected.z, 0.3f);
        EXPECT_NEAR(found.y, expected.y, 0.3f);
    }
    // Far from any ground within the box: none.
    glm::vec3 none;
    // The box spans 495 to 505 in x and z, far from the field. The next check wants the same
    // answer for a coordinate that is not a number, since comparisons with it are false and could
    // let a wrong polygon through.
    EXPECT_EQ(graph.Nearest({500.0f, 0.0f, 500.0f}, glm::vec3(5.0f), none), NavPolyGraph::kNone);
    EXPECT_EQ(
        graph.Nearest({std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f}, glm::vec3(5.0f), none),
        NavPolyGraph::kNone);
}

TEST_F(NavPolyGraphTest, ACorridorLongerThanItsRoomKeepsItsStart) {
    std::array<int, 1024> full{};
    std::array<glm::vec3, engine::kMaxPathCorners> corners{};
    int length = 0;
    ASSERT_GE(Plan({-50.0f, 0.0f, 0.0f}, {50.0f, 0.0f, 0.0f}, corners, full, &length), 2);
    // Makes sure that a room of three polygons is really too small; otherwise the cut below would
    // not be tested.
    ASSERT_GT(length, 4);
    glm::vec3 start, end;
    // The same points and half size as in Plan, so the polygons and snapped ends match those
    // behind the full corridor.
    const int a = graph.Nearest({-50.0f, 0.0f, 0.0f}, glm::vec3(6.0f), start);
    const int b = graph.Nearest({50.0f, 0.0f, 0.0f}, glm::vec3(6.0f), end);
    std::array<int, 3> room{};
    bool truncated = false;
    // The return value is the number of entries written, here the whole room, and the flag tells
    // that the way goes on beyond them. The entries kept are the full corridor's first ones, so a
    // follower can set out and plan again later.
    ASSERT_EQ(graph.FindCorridor(a, start, b, end, room, truncated), 3);
    EXPECT_TRUE(truncated);
    EXPECT_EQ(room[0], full[0]);
    EXPECT_EQ(room[2], full[2]);
    // A way with room for two corners stops at the first bend.
    std::array<glm::vec3, 2> two{};
    EXPECT_EQ(graph.StraightPath(
                  start, end, std::span<const int>(full.data(), static_cast<size_t>(length)), two),
              2);
    // The second corner equals the full way's second corner, not the destination: when the room
    // runs out, the result is a beginning of the way and not a shortcut to its end.
    EXPECT_EQ(two[1], corners[1]);
}

TEST_F(NavPolyGraphTest, AMeshBakedWithOtherFloatingPointIsTakenForItsMap) {
    const fs::path dir = fs::temp_directory_path() / ("tb-navbake-" + std::to_string(getpid()));
    const fs::path file = dir / engine::NavMeshCache::FileName("TestMap");
    std::string error;
    // Stored under the arbitrary key 1234, so that the reads below can ask with a wrong key and
    // with any key. Write also has to create the folder, as nothing does so before it.
    ASSERT_TRUE(engine::NavMeshCache::Write(file, "TestMap", 1234, tiles, error)) << error;
    engine::NavTileSet read;
    std::string reason;
    // A differing key means Stale, not Rejected: the file is sound and belongs to this map, but
    // was made from something else.
    EXPECT_EQ(engine::NavMeshCache::Read(file, "TestMap", 99, read, reason),
              engine::NavMeshCache::ReadResult::Stale);
    ASSERT_EQ(
        engine::NavMeshCache::Read(file, "TestMap", engine::NavMeshCache::kAnyKey, read, reason),
        engine::NavMeshCache::ReadResult::Loaded);
    // Any key is still one map's: another map's file is refused.
    engine::NavTileSet other;
    EXPECT_EQ(
        engine::NavMeshCache::Read(file, "OtherMap", engine::NavMeshCache::kAnyKey, other, reason),
        engine::NavMeshCache::ReadResult::Rejected);
    // The tiles are in memory by now, so the graph below does not need the file.
    fs::remove_all(dir);
    NavPolyGraph baked;
    ASSERT_TRUE(baked.Create(read, error)) << error;
    std::array<glm::vec3, engine::kMaxPathCorners> corners{};
    std::array<int, 1024> corridor{};
    // Plan searches the fixture's graph, made from the tiles before they were saved; its corners
    // are the reference for the graph made from the loaded tiles. The corridor buffer is then
    // reused for the second search.
    const int count = Plan({-50.0f, 0.0f, 0.0f}, {50.0f, 0.0f, 0.0f}, corners, corridor);
    glm::vec3 start, end;
    const int a = baked.Nearest({-50.0f, 0.0f, 0.0f}, glm::vec3(6.0f), start);
    const int b = baked.Nearest({50.0f, 0.0f, 0.0f}, glm::vec3(6.0f), end);
    bool truncated = false;
    const int length = baked.FindCorridor(a, start, b, end, corridor, truncated);
    std::array<glm::vec3, engine::kMaxPathCorners> again{};
    ASSERT_EQ(
        baked.StraightPath(
            start, end, std::span<const int>(corridor.data(), static_cast<size_t>(length)), again),
        count);
    // Compared exactly: saving and loading must not change the tiles, and the same search over the
    // same tiles gives the same corners.
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(again[static_cast<size_t>(i)], corners[static_cast<size_t>(i)]);
    }
}

// Both back ends check a tile with the same code: each damage is refused by the graph and
// by Detour's mesh alike, for the same reason.
TEST_F(NavPolyGraphTest, DamagedTilesAreRefusedByBothBackEndsForTheSameReason) {
    struct Damage {
        const char* what;
        const char* reason;  // empty: a fault of the set, not of one tile
        std::function<void(engine::NavTileSet&)> apply;
    };
    // Points straight into the tile's bytes, so a write through it changes the set itself. Take it
    // anew for each use, because resizing the data may move the bytes.
    const auto header = [](engine::NavTileSet& set) {
        return reinterpret_cast<dtMeshHeader*>(set.tiles.front().data.data());
    };
    // The parts of the first tile, found by the check itself on the tile as it is.
    const auto parts = [](engine::NavTileSet& set) {
        // Read answers with a reason, and an empty one means success. The pointers in the layout
        // lead into the set's own data, so the set must outlive the layout. The check is not a
        // fatal one because those cannot be used in a function that returns a value.
        engine::NavTileLayout layout;
        const std::vector<uint8_t>& data = set.tiles.front().data;
        EXPECT_EQ(engine::NavTileLayout::Read(data.data(), static_cast<int64_t>(data.size()), set,
                                              layout),
                  "");
        return layout;
    };
    const auto firstPoly = [&](engine::NavTileSet& set) {
        // The layout offers read-only pointers, but the bytes belong to a vector that is not
        // const, so writing through the cast is allowed.
        return const_cast<dtPoly*>(parts(set).polys);
    };
    // One damage below overwrites the first node of the search tree, which therefore has to exist.
    ASSERT_GT(header(tiles)->bvNodeCount, 0);
    const Damage damages[] = {
        {"cut short", "a tile is shorter than its header",
         [](engine::NavTileSet& s) { s.tiles.front().data.resize(40); }},
        {"one byte short", "a tile's size does not match its counts",
         [](engine::NavTileSet& s) { s.tiles.front().data.pop_back(); }},
        {"no tile header", "a tile has no tile header",
         [&](engine::NavTileSet& s) { header(s)->magic = 0x1234; }},
        {"outside the grid", "a tile lies outside the grid",
         [&](engine::NavTileSet& s) { header(s)->x = s.tilesX; }},
        {"bounds away from its cell", "a tile's bounds lie outside its place in the grid",
         [&](engine::NavTileSet& s) { header(s)->bmax[0] += 5.0f * s.tileWidth; }},
        {"no polygons", "a tile has impossible counts",
         [&](engine::NavTileSet& s) { header(s)->polyCount = 0; }},
        {"off-mesh polygons elsewhere", "a tile has impossible counts",
         [&](engine::NavTileSet& s) { header(s)->offMeshBase += 1; }},
        {"a vertex that is not a number", "a tile has coordinates that are not numbers",
         [&](engine::NavTileSet& s) {
             // The vertices start after the header, rounded up to a multiple of 4, so this
             // replaces the first vertex's x. The tile's size and counts stay right, which lets
             // the earlier checks pass and leaves the coordinates as the fault.
             const size_t at = (sizeof(dtMeshHeader) + 3) & ~size_t{3};
             const float nan = std::numeric_limits<float>::quiet_NaN();
             std::memcpy(s.tiles.front().data.data() + at, &nan, sizeof(nan));
         }},
        {"a polygon naming a missing vertex",
         "a tile's polygon names a missing vertex or neighbour",
         [&](engine::NavTileSet& s) { firstPoly(s)->verts[0] = 0xfff0; }},
        {"a polygon naming a missing neighbour",
         "a tile's polygon names a missing vertex or neighbour",
         [&](engine::NavTileSet& s) { firstPoly(s)->neis[0] = 0x7000; }},
        {"height detail with no boundary edge", "a tile's height detail has no boundary edge",
         [&](engine::NavTileSet& s) {
             const engine::NavTileLayout l = parts(s);
             const dtPolyDetail& d = l.details[0];
             auto* tris = const_cast<unsigned char*>(l.detailTris);
             // Each detail triangle takes four bytes: three vertex indices, then the edge flags.
             // With triBase 5 and t = 1 the flags are at (5 + 1) * 4 + 3 = 27. Clearing the flags
             // of the first polygon's triangles is enough for the tile to be refused.
             for (int t = 0; t < d.triCount; ++t) {
                 tris[(d.triBase + t) * 4 + 3] = 0;  // no edge flagged as the polygon's border
             }
         }},
        {"a search tree naming a missing polygon", "a tile's search tree names a missing polygon",
         [&](engine::NavTileSet& s) {
             const engine::NavTileLayout l = parts(s);
             // In a leaf, i is a polygon's index, from 0 to polyCount - 1, while a negative value
             // marks an inner node. Setting polyCount turns the node into a leaf that names the
             // polygon just past the last.
             const_cast<dtBVNode*>(l.nodes)[0].i = l.header->polyCount;
         }},
        {"the same place twice", "",
         [](engine::NavTileSet& s) { s.tiles.push_back(s.tiles.front()); }},
        {"no tiles", "", [](engine::NavTileSet& s) { s.tiles.clear(); }},
        {"no grid", "the tile grid is malformed", [](engine::NavTileSet& s) { s.tilesX = 0; }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        // Each damage works on its own copy, so faults do not add up and the fixture's tiles stay
        // whole. The graph and the mesh are new for each damage too.
        engine::NavTileSet damaged = tiles;
        d.apply(damaged);
        NavPolyGraph g;
        std::string graphError;
        EXPECT_FALSE(g.Create(damaged, graphError));
        EXPECT_FALSE(graphError.empty());
        engine::NavMesh mesh;
        std::string meshError;
        EXPECT_FALSE(mesh.Create(damaged, meshError));
        EXPECT_FALSE(meshError.empty());
        // For faults without a fixed reason it is enough that both refuse and say something.
        // Otherwise both must give exactly the expected text, so rewording a message of the tile
        // check means changing the table above.
        if (*d.reason != '\0') {
            EXPECT_EQ(graphError, d.reason);
            EXPECT_EQ(meshError, d.reason);
        }
    }
}

}  // namespace
