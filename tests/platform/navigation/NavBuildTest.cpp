// What a mesh is built from, what stops it, and that the same inputs give the same mesh.
#include "LogCapture.h"
#include "NavScenes.h"

#include "platform/navigation/NavGeometry.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshBuilder.h"
#include "platform/navigation/NavigationTypes.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsRegistration.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/TypeRegistry.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

namespace fs = std::filesystem;
using nav_scenes::NavScene;

// One way of changing a plain box, and whether the box still counts as ground afterwards.
struct ColliderCase {
    const char* what;
    std::function<void(engine::GameObject& box)> setUp;
    // Bit n stands for layer n, so 1u << 9 keeps layer 9 alone and its complement leaves just that
    // layer out.
    uint32_t layerMask;
    bool counted;
};

TEST(NavBuildTest, OnlyStaticAndKinematicSolidCollidersAreGround) {
    const ColliderCase cases[] = {
        {"static", [](engine::GameObject&) {}, engine::kAllLayers, true},
        {"on a moving body", [](engine::GameObject& o) { o.AddComponent<engine::Rigidbody>(); },
         engine::kAllLayers, false},
        {"below a moving body",
         [](engine::GameObject& o) {
             // The body sits on the parent, so the collector has to look up the hierarchy and not
             // just at the collider's own object.
             engine::GameObject& parent = o.world().CreateObject("Body");
             parent.AddComponent<engine::Rigidbody>();
             o.transform().SetParent(&parent.transform());
         },
         engine::kAllLayers, false},
        {"on a kinematic body",
         [](engine::GameObject& o) { o.AddComponent<engine::Rigidbody>()->SetIsKinematic(true); },
         engine::kAllLayers, true},
        {"on a disabled body",
         [](engine::GameObject& o) { o.AddComponent<engine::Rigidbody>()->SetEnabled(false); },
         engine::kAllLayers, true},
        {"a trigger",
         [](engine::GameObject& o) { o.GetComponent<engine::BoxCollider>()->SetIsTrigger(true); },
         engine::kAllLayers, false},
        {"disabled",
         [](engine::GameObject& o) { o.GetComponent<engine::BoxCollider>()->SetEnabled(false); },
         engine::kAllLayers, false},
        {"on an inactive object", [](engine::GameObject& o) { o.SetActive(false); },
         engine::kAllLayers, false},
        {"on a layer left out", [](engine::GameObject& o) { o.SetLayer(9); }, ~(1u << 9), false},
        {"on a layer kept", [](engine::GameObject& o) { o.SetLayer(9); }, 1u << 9, true},
    };
    for (const ColliderCase& c : cases) {
        SCOPED_TRACE(c.what);
        NavScene scene;
        engine::GameObject& box = scene.AddBox("Box", 0.0f, 0.0f, glm::vec3(2.0f));
        // Applied before Collect, which reads the world as it stands at that moment.
        c.setUp(box);
        const engine::NavGeometry g = engine::NavGeometry::Collect(scene.world, c.layerMask);
        EXPECT_EQ(g.colliderCount, c.counted ? 1 : 0);
        // Six faces of two triangles each. A collider left out must add neither triangles nor a
        // solid.
        EXPECT_EQ(g.triangleCount(), c.counted ? 12u : 0u);
        EXPECT_EQ(g.solids.size(), c.counted ? 1u : 0u);
    }
}

TEST(NavBuildTest, ScaledAndTurnedShapesKeepTheirPlaceAndSize) {
    NavScene scene;
    // A 2 x 2 x 2 box scaled to 4 x 2 x 6, turned 90 degrees: 6 along X, 4 along Z.
    engine::GameObject& box = scene.world.CreateObject("Box");
    // The turn swaps the box's extents on the ground: 6 along X gives 10 - 3 = 7 to 13, and 4
    // along Z gives -5 - 2 = -7 to -3. The height is 1 - 1 = 0 to 2. A turn by 90 degrees is not
    // exact in floats, hence the tolerances.
    box.transform().SetPositionAndRotation(
        {10.0f, 1.0f, -5.0f}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
    box.transform().SetLocalScale({2.0f, 1.0f, 3.0f});
    box.AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(2.0f));
    const engine::NavGeometry g = engine::NavGeometry::Collect(scene.world, engine::kAllLayers);
    glm::vec3 lo, hi;
    ASSERT_TRUE(g.Bounds(lo, hi));
    EXPECT_NEAR(lo.x, 7.0f, 1e-4f);
    EXPECT_NEAR(hi.x, 13.0f, 1e-4f);
    EXPECT_NEAR(lo.z, -7.0f, 1e-4f);
    EXPECT_NEAR(hi.z, -3.0f, 1e-4f);
    EXPECT_NEAR(lo.y, 0.0f, 1e-4f);
    EXPECT_NEAR(hi.y, 2.0f, 1e-4f);
    ASSERT_EQ(g.solids.size(), 1u);
    // The arguments are x, z and the column's lowest and highest y. Both points near the corner
    // tell a turned box from an unturned one, which would reach from 8 to 12 along X and from -8
    // to -2 along Z: it would miss x = 12.5 here and wrongly block z = -2.5 below.
    EXPECT_TRUE(g.solids[0].BlocksColumn(12.5f, -3.5f, -1.0f, 0.5f));
    EXPECT_FALSE(g.solids[0].BlocksColumn(12.5f, -2.5f, -1.0f, 0.5f));
    EXPECT_FALSE(g.solids[0].BlocksColumn(10.0f, -5.0f, 2.1f, 4.0f)) << "above the box";
}

TEST(NavBuildTest, RoundRocksAndLyingLogsAreWalkedRound) {
    NavScene scene;
    scene.AddTerrain(80.0f, 2.0f, 0.0f);
    engine::GameObject& rock = scene.world.CreateObject("Rock");
    rock.transform().SetPosition({0.0f, 1.0f, 0.0f});
    rock.AddComponent<engine::SphereCollider>()->SetRadius(5.0f);
    engine::GameObject& log = scene.world.CreateObject("Log");
    log.transform().SetPosition({0.0f, 1.5f, 20.0f});
    auto* capsule = log.AddComponent<engine::CapsuleCollider>();
    // Direction 0 lays the capsule along X. Its height of 24 includes the two round caps of radius
    // 2, so the straight part reaches 12 - 2 = 10 to either side of the centre.
    capsule->SetDirection(0);
    capsule->SetRadius(2.0f);
    capsule->SetHeight(24.0f);
    ASSERT_TRUE(scene.AddSurface().BuildNavMesh());
    engine::NavMesh& mesh = *scene.navigation->activeMesh();
    // Both ways aim straight through an obstacle, so a direct line between the end points would
    // fail the clearance check.
    const struct {
        glm::vec3 from, to;
        std::function<float(const glm::vec3&)> clearance;  // distance to the obstacle's outline
    } ways[] = {
        {{-30, 0, 0},
         {30, 0, 0},
         [](const glm::vec3& p) { return glm::length(glm::vec2(p.x, p.z)) - 5.0f; }},
        {{0, 0, 10},
         {0, 0, 32},
         [](const glm::vec3& p) {
             // Distance to the log's middle line, less its radius. At x = 3, z = 17 the point is
             // beside the straight part: along is 0 and the clearance is 3 - 2 = 1. Past x = 10
             // the distance is taken from the centre of the round cap.
             const float along = std::max(0.0f, std::abs(p.x) - 10.0f);
             return glm::length(glm::vec2(along, p.z - 20.0f)) - 2.0f;
         }},
    };
    for (const auto& way : ways) {
        engine::NavMeshPath path;
        ASSERT_TRUE(mesh.CalculatePath(way.from, way.to, path));
        // A straight path has two corners, so a third shows that it bends.
        ASSERT_GE(path.cornerCount(), 3);
        for (int i = 1; i < path.cornerCount(); ++i) {
            // Samples along the whole leg, both ends included: corners can be well clear while the
            // line between them cuts through the obstacle.
            for (int s = 0; s <= 20; ++s) {
                const glm::vec3 p = glm::mix(path.corner(i - 1), path.corner(i), s / 20.0f);
                EXPECT_GT(way.clearance(p), 0.75f) << "leg " << i;
            }
        }
    }
}

TEST(NavBuildTest, AMapWithNoMeshIsOneErrorNamingTheMap) {
    const struct {
        const char* what;
        // Takes the surface as well as the scene, since one case spoils a build setting and not
        // the ground.
        std::function<void(NavScene&, engine::NavMeshSurface&)> setUp;
    } cases[] = {
        {"no colliders", [](NavScene&, engine::NavMeshSurface&) {}},
        {"only steep ground",
         [](NavScene& s, engine::NavMeshSurface&) {
             s.AddBox("Ramp", 0.0f, 0.0f, glm::vec3(40.0f, 1.0f, 40.0f), 0.0f)
                 .transform()
                 .Rotate(glm::vec3(60.0f, 0.0f, 0.0f));
         }},
        {"ground narrower than the agent",
         [](NavScene& s, engine::NavMeshSurface&) {
             // The top is 2 wide; with the agent's radius taken off both sides, no strip is left
             // to walk on.
             s.AddBox("Ledge", 0.0f, 0.0f, glm::vec3(2.0f, 2.0f, 40.0f));
         }},
        {"a cell size of zero",
         [](NavScene& s, engine::NavMeshSurface& surface) {
             s.AddBox("Floor", 0.0f, 0.0f, glm::vec3(40.0f, 2.0f, 40.0f));
             // The floor is good, so the setting alone must stop the build.
             surface.cellSize = 0.0f;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Created before the scene, so the count covers every error logged while the scene is set
        // up, built and run.
        LogCapture log;
        NavScene scene;
        engine::NavMeshSurface& surface = scene.AddSurface("Quarry");
        c.setUp(scene, surface);
        EXPECT_FALSE(surface.BuildNavMesh());
        EXPECT_TRUE(surface.buildFailed());
        const std::vector<std::string> errors = log.Lines(engine::LogLevel::Error);
        // ASSERT and not EXPECT, because the first line is read right below.
        ASSERT_EQ(errors.size(), 1u);
        // rfind with position 0 tests for a prefix. The reason after the colon differs from case
        // to case and is left open.
        EXPECT_EQ(errors[0].rfind("Navigation mesh of map 'Quarry' cannot be built: ", 0), 0u)
            << errors[0];
        // Agents simply have no path; asking again does not build again.
        engine::NavMeshAgent& agent = scene.AddAgent("Agent", 0.0f, 0.0f);
        EXPECT_FALSE(agent.SetDestination({5.0f, 0.0f, 5.0f}));
        EXPECT_EQ(agent.path().cornerCount(), 0);
        EXPECT_EQ(agent.path().status(), engine::NavMeshPathStatus::Invalid);
        scene.Frames(3);
        // Still the one error after a request for a path and three more frames: a failed build is
        // remembered and not tried again.
        EXPECT_EQ(log.Lines(engine::LogLevel::Error).size(), 1u);
    }
}

TEST(NavBuildTest, TheSameInputsGiveTheSameMeshAndPathsOnAnyNumberOfThreads) {
    NavScene a;
    NavScene b;
    // Two separate worlds from the same arguments, so equal results cannot come from shared
    // objects.
    nav_scenes::BuildMapScene(a, 11, 240.0f, 16, 40);
    nav_scenes::BuildMapScene(b, 11, 240.0f, 16, 40);
    const engine::NavGeometry ga = engine::NavGeometry::Collect(a.world, engine::kAllLayers);
    const engine::NavGeometry gb = engine::NavGeometry::Collect(b.world, engine::kAllLayers);
    EXPECT_EQ(ga.Hash(), gb.Hash());
    const engine::NavAgentSettings agent;
    const engine::NavBuildSettings build;
    engine::NavTileSet one, four;
    std::string error;
    ASSERT_TRUE(engine::NavMeshBuilder::Build(ga, agent, build, one, error, 1)) << error;
    // Built from the other world and with 4 threads in place of 1, so the comparison covers both
    // differences at once.
    ASSERT_TRUE(engine::NavMeshBuilder::Build(gb, agent, build, four, error, 4)) << error;
    // With more tiles than threads, at least one thread has to take several, and the order in
    // which tiles get finished can vary.
    ASSERT_GT(one.tiles.size(), 4u);
    ASSERT_EQ(one.tiles.size(), four.tiles.size());
    for (size_t i = 0; i < one.tiles.size(); ++i) {
        EXPECT_EQ(one.tiles[i].x, four.tiles[i].x);
        EXPECT_EQ(one.tiles[i].z, four.tiles[i].z);
        // Compared by index, so the tiles must also come in the same order, whichever thread was
        // done first. The data has to match byte for byte.
        EXPECT_EQ(one.tiles[i].data, four.tiles[i].data) << "tile " << i;
    }
    // Paths between the same points over the two meshes are the same to the last bit.
    engine::NavMesh ma, mb;
    ASSERT_TRUE(ma.Create(one, error)) << error;
    ASSERT_TRUE(mb.Create(four, error)) << error;
    // A fixed seed keeps the points the same from run to run.
    engine::Random random(3);
    for (int i = 0; i < 20; ++i) {
        glm::vec3 from(0.0f), to(0.0f);
        // One draw per statement: the order in which function arguments are evaluated is
        // unspecified, so draws inside a single call could give other points with another
        // compiler.
        from.x = random.Range(-110.0f, 110.0f);
        from.z = random.Range(-110.0f, 110.0f);
        to.x = random.Range(-110.0f, 110.0f);
        to.z = random.Range(-110.0f, 110.0f);
        engine::NavMeshPath pa, pb;
        const bool found = ma.CalculatePath(from, to, pa);
        // A random point may have no path, which is fine as long as both meshes agree on it.
        EXPECT_EQ(found, mb.CalculatePath(from, to, pb));
        // Stops on a mismatch, so that the loop below reads no corner one of the paths lacks.
        ASSERT_EQ(pa.cornerCount(), pb.cornerCount());
        for (int c = 0; c < pa.cornerCount(); ++c) {
            EXPECT_EQ(pa.corner(c), pb.corner(c));
        }
    }
    // A different map hashes differently.
    NavScene c;
    nav_scenes::BuildMapScene(c, 12, 240.0f, 16, 40);
    EXPECT_NE(engine::NavGeometry::Collect(c.world, engine::kAllLayers).Hash(), ga.Hash());
}

TEST(NavBuildTest, ASceneGetsItsMeshWhenItLoadsNamedAfterSceneAndObject) {
    // The loader finds component types by the names in the JSON, so they have to be registered
    // before the scene is loaded.
    engine::RegisterPhysicsTypes(engine::TypeRegistry::Global());
    engine::RegisterNavigationTypes(engine::TypeRegistry::Global());
    // The process id keeps test programs that run at the same time out of each other's directory.
    const fs::path root =
        fs::path(::testing::TempDir()) / ("tb_nav_scene_" + std::to_string(::getpid()));
    fs::create_directories(root / "scenes");
    // The unnamed stream closes at the end of this statement, so the file is complete before it is
    // loaded. The ground spans -50 to 50 and the wall stands at x = 0 from z = -30 to 30, which
    // leaves a gap of 20 at either end for the agent to walk through.
    std::ofstream(root / "scenes" / "Yard.json") << R"({"objects": [
      {"name": "Ground", "components": [{"type": "TerrainCollider", "origin": [-50, 0, -50],
        "width": 3, "length": 3, "cellSize": 50, "heights": [0, 0, 0, 0, 0, 0, 0, 0, 0]}]},
      {"name": "Wall", "position": [0, 1.5, 0],
       "components": [{"type": "BoxCollider", "size": [1, 3, 60]}]},
      {"name": "Level", "children": [{"name": "Map", "components": [
        {"type": "NavMeshSurface", "agentRadius": 1.5, "cellSize": 0.5, "tileSize": 40}]}]},
      {"name": "Agent", "position": [-30, 1, 0],
       "components": [{"type": "NavMeshAgent", "stoppingDistance": 2}]}
    ]})";
    LogCapture log;
    {
        // The world lives in this inner block and is destroyed before the log is checked and the
        // directory removed, so messages from its shutdown count as well.
        engine::NavigationOptions options;
        options.cacheDirectory = root / "cache";
        engine::World world({.seed = 1, .assetsRoot = root});
        // The world owns the system; the reference is good for as long as the world lives.
        auto& navigation = world.AddSystem(std::make_unique<engine::NavigationSystem>(options));
        world.AddSystem(std::make_unique<engine::PhysicsWorld>());
        ASSERT_TRUE(world.LoadSceneNow("Yard"));
        // Built by the load itself, before any frame ran.
        EXPECT_EQ(navigation.lastBuild().mapName, "Yard/Level/Map");
        EXPECT_TRUE(navigation.lastBuild().succeeded);
        // The slashes of the map name become underscores, which keeps the cache file directly
        // inside the cache directory.
        EXPECT_TRUE(fs::exists(root / "cache" / "Yard_Level_Map.navmesh"));
        // The agent answers by name, as scenario calls and messages do.
        engine::GameObject* agent = world.Find("Agent");
        ASSERT_NE(agent, nullptr);
        // The result counts the receivers: exactly one component took the message, with the array
        // read as a position.
        EXPECT_EQ(agent->SendMessage("SetDestination",
                                     {engine::Value(engine::Value::Array{30.0, 0.0, 0.0})}),
                  1);
        const engine::NavMeshPath& path = agent->GetComponent<engine::NavMeshAgent>()->path();
        // From x = -30 to x = 30 the wall is in the way, so two corners would mean a path straight
        // through it.
        ASSERT_GE(path.cornerCount(), 3) << "round the wall";
        // Written as the integer 2 in the JSON and read into a float field.
        EXPECT_EQ(agent->GetComponent<engine::NavMeshAgent>()->stoppingDistance, 2.0f);
    }
    EXPECT_TRUE(log.Warnings().empty());
    EXPECT_TRUE(log.Lines(engine::LogLevel::Error).empty());
    fs::remove_all(root);
}

}  // namespace
