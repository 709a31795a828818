// Keeping a mesh true to a changing battlefield: loose things that stand still (block walls)
// counted as obstacles, a walkable area that keeps agents off the rim, tiles rebuilt where a
// new obstacle came to rest, and agents that are off their ground finding their way back.
#include "LogCapture.h"
#include "NavScenes.h"

#include "platform/navigation/NavGeometry.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshBuilder.h"
#include "platform/navigation/NavTileSet.h"
#include "platform/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

using nav_scenes::NavScene;
using nav_scenes::Obstacle;

// A cache folder of the test's own, removed afterwards.
struct CacheFolder {
    CacheFolder()
        : path(std::filesystem::path(::testing::TempDir()) /
               ("tb_nav_upkeep_" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path);
    }
    ~CacheFolder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

// True when some leg of the path passes through the footprint of `o`.
bool Crosses(const engine::NavMeshPath& path, const Obstacle& o) {
    for (int i = 1; i < path.cornerCount(); ++i) {
        if (o.Crosses(path.corner(i - 1), path.corner(i))) {
            return true;
        }
    }
    return false;
}

// A flat field 80 across with a box (a wall across the way from x = -30 to x = 30), and a
// way planned across it.
class NavUpkeepTest : public ::testing::Test {
  protected:
    void SetUp() override { scene.AddTerrain(80.0f, 2.0f, 0.0f); }
    engine::GameObject& Wall(float zLength = 30.0f) {
        engine::GameObject& wall =
            scene.AddBox("Wall", 0.0f, 0.0f, glm::vec3(1.0f, 3.0f, zLength), 0.0f);
        obstacle = scene.obstacles.back();
        return wall;
    }
    const engine::NavMeshPath& Across(engine::NavMesh& mesh) {
        mesh.CalculatePath({-25.0f, 1.0f, 0.0f}, {25.0f, 1.0f, 0.0f}, path);
        return path;
    }

    NavScene scene;
    Obstacle obstacle;
    engine::NavMeshPath path;
};

TEST_F(NavUpkeepTest, LooseThingsCountOnlyOnTheLayersAskedFor) {
    engine::GameObject& wall = Wall();
    wall.AddComponent<engine::Rigidbody>();  // a loose block wall: simulated, standing
    engine::NavMeshSurface& surface = scene.AddSurface();
    ASSERT_TRUE(surface.BuildNavMesh());
    EXPECT_FALSE(Crosses(Across(*surface.navMesh()), obstacle) == false)
        << "a simulated body is not ground unless asked";
    surface.bodyLayerMask = 1 << wall.layer();
    ASSERT_TRUE(surface.BuildNavMesh());
    ASSERT_EQ(Across(*surface.navMesh()).status(), engine::NavMeshPathStatus::Complete);
    EXPECT_FALSE(Crosses(path, obstacle));
    // A body on another layer (a vehicle) still does not count.
    wall.SetLayer(11);
    ASSERT_TRUE(surface.BuildNavMesh());
    EXPECT_TRUE(Crosses(Across(*surface.navMesh()), obstacle));
}

TEST_F(NavUpkeepTest, OnlyGroundWithinTheAreaIsWalkable) {
    engine::NavMeshSurface& surface = scene.AddSurface();
    surface.areaSize = {40.0f, 60.0f};
    ASSERT_TRUE(surface.BuildNavMesh());
    engine::NavMesh& mesh = *surface.navMesh();
    // Ground an agent radius (1.5) inside the area's edges is walkable, beyond them none.
    glm::vec3 hit;
    for (const glm::vec3& in : {glm::vec3(17.0f, 0.0f, 0.0f), glm::vec3(-17.0f, 0.0f, 27.0f)}) {
        EXPECT_TRUE(mesh.SamplePosition(in, 0.3f, hit)) << in.x << ", " << in.z;
    }
    for (const glm::vec3& out : {glm::vec3(21.0f, 0.0f, 0.0f), glm::vec3(0.0f, 0.0f, -31.0f),
                                 glm::vec3(35.0f, 0.0f, 35.0f)}) {
        EXPECT_FALSE(mesh.SamplePosition(out, 0.3f, hit)) << out.x << ", " << out.z;
    }
    // A way to a point outside ends at the edge.
    ASSERT_TRUE(mesh.CalculatePath({0.0f, 1.0f, 0.0f}, {35.0f, 0.0f, 0.0f}, path));
    EXPECT_LE(path.corner(path.cornerCount() - 1).x, 20.0f);
    EXPECT_GE(path.corner(path.cornerCount() - 1).x, 17.0f);
}

// A wreck that comes to rest after the build: the tiles under it are built again, agents
// re-plan, and the cache keeps the map as it was loaded.
TEST_F(NavUpkeepTest, RebuildingAnAreaTakesInWhatCameToRestThere) {
    const CacheFolder cache;
    engine::NavigationOptions options;
    options.cacheDirectory = cache.path;
    NavScene scene2(options);
    scene2.AddTerrain(80.0f, 2.0f, 0.0f);
    engine::NavMeshSurface& surface = scene2.AddSurface("Field");
    ASSERT_TRUE(surface.BuildNavMesh());
    engine::NavMesh& mesh = *surface.navMesh();
    const std::filesystem::path file = cache.path / "Field.navmesh";
    ASSERT_TRUE(std::filesystem::exists(file));
    const auto written = std::filesystem::last_write_time(file);
    mesh.CalculatePath({-25.0f, 1.0f, 0.0f}, {25.0f, 1.0f, 0.0f}, path);
    ASSERT_EQ(path.cornerCount(), 2);  // straight across the empty field

    engine::GameObject& wreck =
        scene2.AddBox("Wreck", 0.0f, 0.0f, glm::vec3(2.0f, 3.0f, 30.0f), 0.0f);
    wreck.AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    const Obstacle footprint = scene2.obstacles.back();
    engine::NavMeshAgent& agent = scene2.AddAgent("Agent", -25.0f, 0.0f);
    ASSERT_TRUE(agent.SetDestination({25.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(Crosses(agent.path(), footprint));
    const uint64_t generation = scene2.navigation->meshGeneration();
    const int polygons = mesh.polygonCount();
    EXPECT_TRUE(scene2.navigation->RebuildArea({-1.0f, 0.0f, -15.0f}, {1.0f, 3.0f, 15.0f}));
    EXPECT_GT(scene2.navigation->meshGeneration(), generation);
    EXPECT_NE(mesh.polygonCount(), polygons);
    EXPECT_FALSE(Crosses(agent.path(), footprint));
    EXPECT_EQ(agent.path().status(), engine::NavMeshPathStatus::Complete);
    mesh.CalculatePath({-25.0f, 1.0f, 0.0f}, {25.0f, 1.0f, 0.0f}, path);
    EXPECT_FALSE(Crosses(path, footprint));
    EXPECT_EQ(std::filesystem::last_write_time(file), written);
    // Nothing to do far off the mesh.
    EXPECT_FALSE(scene2.navigation->RebuildArea({500.0f, 0.0f, 500.0f}, {510.0f, 1.0f, 510.0f}));
}

TEST_F(NavUpkeepTest, TilesOfAnotherGridAreRefusedAndTheMeshStaysAsItWas) {
    Wall();
    engine::NavMeshSurface& surface = scene.AddSurface();
    ASSERT_TRUE(surface.BuildNavMesh());
    engine::NavMesh& mesh = *surface.navMesh();
    const int polygons = mesh.polygonCount();
    engine::NavTileSet other;
    std::string error;
    engine::NavBuildSettings build = surface.buildSettings();
    build.tileSize = 32;  // another grid
    ASSERT_TRUE(engine::NavMeshBuilder::Build(surface.CollectGeometry(), surface.agentSettings(),
                                              build, other, error));
    engine::NavTileRange all{0, 0, 100, 100};
    EXPECT_FALSE(mesh.ReplaceTiles(other, all, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(mesh.polygonCount(), polygons);
    ASSERT_EQ(Across(mesh).status(), engine::NavMeshPathStatus::Complete);
    EXPECT_FALSE(Crosses(path, obstacle));
}

// An agent pressed against an obstacle or coasted past the edge first heads back for its
// point on the mesh, even from well beyond it.
TEST_F(NavUpkeepTest, AnAgentOffItsGroundHeadsBackOntoTheMeshFirst) {
    Wall();
    engine::NavMeshSurface& surface = scene.AddSurface();
    ASSERT_TRUE(surface.BuildNavMesh());
    engine::NavMeshAgent& agent = scene.AddAgent("Agent", -25.0f, 0.0f);
    // Against the wall's face (at x = -0.5): well within the agent radius of it.
    agent.transform().SetPosition({-0.7f, 1.0f, 0.0f});
    ASSERT_TRUE(agent.SetDestination({25.0f, 0.0f, 0.0f}));
    const engine::NavMeshPath& back = agent.path();
    ASSERT_GE(back.cornerCount(), 3);
    EXPECT_EQ(back.corner(0), agent.transform().position());
    EXPECT_GT(glm::distance(back.corner(0), back.corner(1)), 1.0f);
    EXPECT_LE(back.corner(1).x, -1.9f);  // out towards the free side first
    // Twenty units beyond the field's edge it still finds its way.
    agent.transform().SetPosition({-60.0f, 1.0f, 10.0f});
    ASSERT_TRUE(agent.SetDestination({25.0f, 0.0f, 0.0f}));
    EXPECT_EQ(agent.path().corner(0), agent.transform().position());
    EXPECT_GE(agent.path().corner(1).x, -40.0f);
}

}  // namespace
