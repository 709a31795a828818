// Paths over a built mesh: round walls and houses, snapped destinations, an agent that
// follows its way and re-plans.
#include "LogCapture.h"
#include "NavScenes.h"

#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshDebugView.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using nav_scenes::NavScene;
using nav_scenes::Obstacle;

class NavPathTest : public ::testing::Test {
  protected:
    void SetUp() override {
        nav_scenes::BuildWalledField(scene);
        surface = &scene.AddSurface();
        ASSERT_TRUE(surface->BuildNavMesh());
        mesh = surface->navMesh();
        ASSERT_NE(mesh, nullptr);
    }

    // Every corner and every leg of the path keeps clear of every obstacle's footprint.
    void ExpectClearOfObstacles(const engine::NavMeshPath& path, float margin) {
        for (const Obstacle& o : scene.obstacles) {
            for (int i = 0; i < path.cornerCount(); ++i) {
                EXPECT_FALSE(o.Contains(path.corner(i), margin))
                    << "corner " << i << " inside the obstacle at " << o.center.x << ", "
                    << o.center.z;
                if (i > 0) {
                    EXPECT_FALSE(o.Crosses(path.corner(i - 1), path.corner(i), margin))
                        << "leg " << i << " through the obstacle at " << o.center.x << ", "
                        << o.center.z;
                }
            }
        }
    }

    LogCapture log;
    NavScene scene;
    engine::NavMeshSurface* surface = nullptr;
    engine::NavMesh* mesh = nullptr;
};

TEST_F(NavPathTest, FarPointsAreJoinedRoundTheWallAndHouses) {
    // Both ways across, and along the wall's side past the houses.
    const glm::vec3 ends[][2] = {{{-50.0f, 0.0f, 0.0f}, {50.0f, 0.0f, 0.0f}},
                                 {{50.0f, 0.0f, -5.0f}, {-50.0f, 0.0f, 8.0f}},
                                 {{-20.0f, 0.0f, -50.0f}, {-22.0f, 0.0f, 50.0f}}};
    for (const auto& end : ends) {
        engine::NavMeshPath path;
        ASSERT_TRUE(mesh->CalculatePath(end[0], end[1], path));
        EXPECT_EQ(path.status(), engine::NavMeshPathStatus::Complete);
        ASSERT_GE(path.cornerCount(), 3) << "a straight line would cross an obstacle";
        EXPECT_NEAR(path.corner(0).x, end[0].x, 0.01f);
        EXPECT_NEAR(path.corner(path.cornerCount() - 1).z, end[1].z, 0.01f);
        // The mesh keeps the agent radius (1.5) from walls; half of it must be clear.
        ExpectClearOfObstacles(path, 0.75f);
    }
    // Across the wall, the way goes round one of its ends (|z| > 40).
    engine::NavMeshPath across;
    ASSERT_TRUE(mesh->CalculatePath({-50, 0, 0}, {50, 0, 0}, across));
    bool roundAnEnd = false;
    for (const glm::vec3& c : across.corners()) {
        roundAnEnd = roundAnEnd || std::abs(c.z) > 40.0f;
    }
    EXPECT_TRUE(roundAnEnd);
    EXPECT_GT(across.Length(), 120.0f);
    EXPECT_TRUE(log.Warnings().empty());
}

TEST_F(NavPathTest, NoGroundIsLeftInsideAHollowBuilding) {
    // Each house is a box whose surface leaves a hollow inside: none of it may be walkable.
    for (const Obstacle& o : scene.obstacles) {
        glm::vec3 hit;
        const glm::vec3 floor(o.center.x, scene.Ground(o.center.x, o.center.z), o.center.z);
        if (mesh->SamplePosition(floor, 0.5f, hit)) {
            EXPECT_FALSE(o.Contains(hit))
                << "ground inside the box at " << o.center.x << ", " << o.center.z;
        }
    }
}

TEST_F(NavPathTest, DestinationsOffTheMeshSnapToItsNearestPoint) {
    // Whatever the nearest mesh point is (a roof may be), the way ends on reachable ground.
    engine::NavMeshAgent& agent = scene.AddAgent("Agent", -50.0f, 0.0f);
    const glm::vec3 targets[] = {
        {200.0f, 0.0f, 0.0f},     // far outside the map
        {30.0f, 0.0f, 20.0f},     // inside a house
        {-30.0f, 60.0f, -30.0f},  // high in the air
        {0.0f, 1.0f, 10.0f},      // on the wall
        {-20.0f, 9.0f, 12.0f},    // on a roof
    };
    for (const glm::vec3& target : targets) {
        ASSERT_TRUE(agent.SetDestination(target));
        const glm::vec3 snapped = agent.destination();
        glm::vec3 onMesh;
        ASSERT_TRUE(mesh->SamplePosition(snapped, 0.05f, onMesh));
        EXPECT_LT(glm::distance(onMesh, snapped), 0.05f);
        for (const Obstacle& o : scene.obstacles) {
            EXPECT_FALSE(o.Contains(snapped));
        }
        const engine::NavMeshPath& path = agent.path();
        ASSERT_GE(path.cornerCount(), 2);
        EXPECT_LT(glm::distance(path.corner(path.cornerCount() - 1), snapped), 0.01f);
    }
    // A roof is mesh too, but cut off: the way ends beside the house, as a partial path.
    ASSERT_TRUE(agent.SetDestination({-20.0f, 9.0f, 12.0f}));
    EXPECT_EQ(agent.path().status(), engine::NavMeshPathStatus::Partial);
    EXPECT_LT(agent.destination().y, 3.0f);
    // Outside the map the nearest point is on its east edge, level with the target.
    ASSERT_TRUE(agent.SetDestination({200.0f, 0.0f, 0.0f}));
    EXPECT_EQ(agent.path().status(), engine::NavMeshPathStatus::Complete);
    EXPECT_GT(agent.destination().x, 55.0f);
    EXPECT_NEAR(agent.destination().z, 0.0f, 1.0f);
}

TEST_F(NavPathTest, AgentPathStartsAtTheAgentAndFollowsItToTheEnd) {
    // As on a tank: the agent's object rides on a body that something else drives.
    engine::GameObject& vehicle = scene.world.CreateObject("Body");
    engine::Transform& body = vehicle.transform();
    body.SetPositionAndRotation({-50.0f, scene.Ground(-50.0f, 3.0f) + 1.0f, 3.0f},
                                glm::angleAxis(0.7f, glm::vec3(0.0f, 1.0f, 0.0f)));
    engine::GameObject& rider = scene.world.CreateObject("Agent", &body);
    auto& agent = *rider.AddComponent<engine::NavMeshAgent>();
    ASSERT_TRUE(agent.SetDestination({50.0f, 0.0f, -3.0f}));
    const float planned = agent.path().Length();
    // Drive along the corners at 10 units per second, reading the path every frame.
    int frames = 0;
    float previousRemaining = planned + 1.0f;
    while (agent.path().cornerCount() >= 2 && frames < 60 * 60) {
        const engine::NavMeshPath& path = agent.path();
        const glm::vec3 here = body.position();
        EXPECT_NEAR(path.corner(0).x, here.x, 0.05f);
        EXPECT_NEAR(path.corner(0).z, here.z, 0.05f);
        const float remaining = path.Length();
        EXPECT_LT(remaining, previousRemaining + 0.05f) << "frame " << frames;
        previousRemaining = remaining;
        glm::vec3 step = path.corner(1) - here;
        step.y = 0.0f;
        const float length = glm::length(step);
        body.SetPosition(here + step / length * std::min(length, 10.0f / 60.0f));
        scene.Frames(1);
        ++frames;
    }
    EXPECT_EQ(agent.path().cornerCount(), 1) << "the destination is reached";
    EXPECT_LT(
        glm::distance(glm::vec2(body.position().x, body.position().z), glm::vec2(50.0f, -3.0f)),
        agent.stoppingDistance + 0.2f);
    // About as long as planned: the way was followed, not re-planned into a detour.
    EXPECT_LT(static_cast<float>(frames) * 10.0f / 60.0f, planned + 2.0f);
}

TEST_F(NavPathTest, AgentReplansForANewDestinationAndWhenMovedOffItsWay) {
    engine::NavMeshAgent& agent = scene.AddAgent("Agent", -50.0f, 0.0f);
    ASSERT_TRUE(agent.SetDestination({50.0f, 0.0f, 0.0f}));
    // A new destination on this side of the wall: a straight way at once.
    ASSERT_TRUE(agent.SetDestination({-50.0f, 0.0f, -30.0f}));
    EXPECT_EQ(agent.path().cornerCount(), 2);
    EXPECT_NEAR(agent.path().corner(1).z, -30.0f, 0.01f);

    // Carried far off its way (to the other side of the wall), it plans from there.
    ASSERT_TRUE(agent.SetDestination({50.0f, 0.0f, 0.0f}));
    agent.transform().SetPosition({45.0f, scene.Ground(45.0f, -20.0f) + 1.0f, -20.0f});
    const engine::NavMeshPath& path = agent.path();
    ASSERT_GE(path.cornerCount(), 2);
    EXPECT_NEAR(path.corner(0).x, 45.0f, 0.05f);
    EXPECT_NEAR(path.corner(0).z, -20.0f, 0.05f);
    EXPECT_LT(path.Length(), 30.0f) << "no way back round the wall";
    ExpectClearOfObstacles(path, 0.75f);

    // Dropping the destination drops the path.
    agent.ResetPath();
    EXPECT_EQ(agent.path().cornerCount(), 0);
    EXPECT_EQ(agent.path().status(), engine::NavMeshPathStatus::Invalid);
}

TEST_F(NavPathTest, AgentOffTheMeshHasNoPathUntilItIsBackOn) {
    // Beyond the map's edge, farther from the mesh than an agent can be and still be on it.
    engine::NavMeshAgent& agent = scene.AddAgent("Agent", -50.0f, 0.0f);
    agent.transform().SetPosition({-90.0f, 0.0f, 0.0f});
    EXPECT_FALSE(agent.SetDestination({50.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_EQ(agent.path().cornerCount(), 0);
    // Back on the mesh, the kept destination is planned for.
    agent.transform().SetPosition({-50.0f, scene.Ground(-50.0f, 0.0f) + 1.0f, 0.0f});
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_GE(agent.path().cornerCount(), 3);
    EXPECT_EQ(agent.path().status(), engine::NavMeshPathStatus::Complete);
    // Warp puts it back on the mesh from anywhere.
    ASSERT_TRUE(agent.Warp({-200.0f, 40.0f, 0.0f}));
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_GE(agent.path().cornerCount(), 2);
}

TEST_F(NavPathTest, UnreachableDestinationGivesAPartialPathToTheNearestReachablePoint) {
    // A walled pen with no gap: its inside is ground, but not reachable from outside.
    scene.AddBox("PenN", -30.0f, -30.0f, glm::vec3(16.0f, 3.0f, 1.0f));
    scene.AddBox("PenS", -30.0f, -44.0f, glm::vec3(16.0f, 3.0f, 1.0f));
    scene.AddBox("PenE", -22.5f, -37.0f, glm::vec3(1.0f, 3.0f, 15.0f));
    scene.AddBox("PenW", -37.5f, -37.0f, glm::vec3(1.0f, 3.0f, 15.0f));
    ASSERT_TRUE(surface->BuildNavMesh());
    engine::NavMeshAgent& agent = scene.AddAgent("Agent", -50.0f, 10.0f);
    ASSERT_TRUE(agent.SetDestination({-30.0f, 0.0f, -37.0f}));
    const engine::NavMeshPath& path = agent.path();
    EXPECT_EQ(path.status(), engine::NavMeshPathStatus::Partial);
    ASSERT_GE(path.cornerCount(), 2);
    const glm::vec3 end = path.corner(path.cornerCount() - 1);
    EXPECT_FALSE((std::abs(end.x + 30.0f) < 7.0f && std::abs(end.z + 37.0f) < 6.0f))
        << "the path ends outside the pen";
    EXPECT_LT(glm::distance(glm::vec2(end.x, end.z), glm::vec2(-30.0f, -37.0f)), 14.0f);
}

TEST_F(NavPathTest, DebugViewDrawsTheOutlineAndEveryPathAsStrips) {
    engine::NavMeshAgent& a = scene.AddAgent("A", -50.0f, 0.0f);
    engine::NavMeshAgent& b = scene.AddAgent("B", 50.0f, 20.0f);
    ASSERT_TRUE(a.SetDestination({50.0f, 0.0f, 0.0f}));
    ASSERT_TRUE(b.SetDestination({-40.0f, 0.0f, -40.0f}));
    engine::GameObject& debug = scene.world.CreateObject("Debug");
    auto* view = debug.AddComponent<engine::NavMeshDebugView>();
    scene.Frames(1);
    std::vector<glm::vec3> outline;
    mesh->AppendEdgeLines(outline);
    ASSERT_GT(outline.size(), 100u);
    engine::Transform* lines = debug.transform().Find("NavMeshLines");
    engine::Transform* paths = debug.transform().Find("NavPathLines");
    ASSERT_NE(lines, nullptr);
    ASSERT_NE(paths, nullptr);
    const engine::Mesh& outlineMesh =
        *lines->gameObject().GetComponent<engine::MeshRenderer>()->mesh;
    const engine::Mesh& pathMesh = *paths->gameObject().GetComponent<engine::MeshRenderer>()->mesh;
    // One quad (four corners, two triangles) per segment.
    EXPECT_EQ(outlineMesh.positions.size(), outline.size() * 2);
    EXPECT_EQ(outlineMesh.indices.size(), outline.size() * 3);
    const size_t legs = static_cast<size_t>(a.path().cornerCount() + b.path().cornerCount() - 2);
    EXPECT_EQ(pathMesh.positions.size(), legs * 4);
    EXPECT_EQ(pathMesh.colors.size(), pathMesh.positions.size());
    // Each strip lies over its segment, as wide as asked.
    EXPECT_NEAR(glm::distance(pathMesh.positions[0], pathMesh.positions[1]), view->lineWidth,
                1e-4f);
    // Hidden with the component, shown again with it.
    view->SetEnabled(false);
    EXPECT_FALSE(lines->gameObject().activeSelf());
    EXPECT_FALSE(paths->gameObject().activeSelf());
    view->SetEnabled(true);
    EXPECT_TRUE(lines->gameObject().activeSelf());
}

TEST_F(NavPathTest, PointsThatAreNotNumbersFindNothingAndFarOnesStillSnap) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    engine::NavMeshAgent& agent = scene.AddAgent("Agent", -50.0f, 0.0f);
    for (const glm::vec3& bad :
         {glm::vec3(nan, 0, 0), glm::vec3(0, inf, 0), glm::vec3(-inf, 0, 0)}) {
        EXPECT_FALSE(agent.SetDestination(bad));
        EXPECT_EQ(agent.path().cornerCount(), 0);
        engine::NavMeshPath path;
        EXPECT_FALSE(mesh->CalculatePath(bad, {0, 0, 0}, path));
        EXPECT_FALSE(mesh->CalculatePath({-50, 0, 0}, bad, path));
        glm::vec3 hit;
        EXPECT_FALSE(mesh->ClosestPoint(bad, hit));
    }
    ASSERT_TRUE(agent.SetDestination({1e30f, 0.0f, 0.0f}));
    EXPECT_GT(agent.destination().x, 55.0f);
    // An agent whose own position is not a number has no path, and recovers with it.
    agent.transform().SetPosition({nan, 0.0f, 0.0f});
    EXPECT_EQ(agent.path().cornerCount(), 0);
    agent.transform().SetPosition({-50.0f, scene.Ground(-50.0f, 0.0f) + 1.0f, 0.0f});
    EXPECT_GE(agent.path().cornerCount(), 2);
}

}  // namespace
