// The battle map's navigation mesh as the AI uses it: every spawn point reaches every other,
// and the ways between them keep off the houses, rocks and block walls.

#include "GameTestSetup.h"
#include "platform/navigation/NavScenes.h"

#include "platform/navigation/NavMesh.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using nav_scenes::Obstacle;

class MapNavigationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetUpGameTypes();
        engine::NavigationOptions options;
        options.useCache = false;
        navigation = &world.AddSystem(std::make_unique<engine::NavigationSystem>(options));
        world.AddSystem(std::make_unique<engine::PhysicsWorld>());
        std::string error;
        auto templ = world.templates().FindTemplate("Battlefield", error);
        ASSERT_TRUE(templ) << error;
        map = world.Instantiate(*templ);
        world.Frame(1.0f / 60.0f);  // the wall blocks are finished at the first start pass
        auto* surface = map->GetComponent<engine::NavMeshSurface>();
        ASSERT_NE(surface, nullptr);
        ASSERT_TRUE(surface->BuildNavMesh());
        mesh = surface->navMesh();
        // Every box on the map: houses, rocks, wall blocks and the fence.
        std::vector<engine::BoxCollider*> boxes;
        map->GetComponentsInChildren(boxes);
        for (const engine::BoxCollider* box : boxes) {
            const engine::Transform& t = box->transform();
            obstacles.push_back({t.TransformPoint(box->center()),
                                 0.5f * box->size() * glm::abs(t.lossyScale()), t.eulerAngles().y});
        }
    }

    engine::World world{engine::WorldOptions{.seed = 1, .assetsRoot = TB_TEST_ASSETS}};
    engine::NavigationSystem* navigation = nullptr;
    engine::GameObject* map = nullptr;
    engine::NavMesh* mesh = nullptr;
    std::vector<Obstacle> obstacles;
};

TEST_F(MapNavigationTest, EverySpawnPointReachesEveryOtherClearOfTheObstacles) {
    ASSERT_GT(obstacles.size(), 100u);
    const auto points = map->transform().Find("SpawnPoints")->children();
    ASSERT_EQ(points.size(), 10u);
    engine::NavMeshPath path;
    int legs = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        for (size_t j = i + 1; j < points.size(); ++j) {
            SCOPED_TRACE(points[i]->gameObject().name() + " to " + points[j]->gameObject().name());
            ASSERT_TRUE(mesh->CalculatePath(points[i]->position(), points[j]->position(), path));
            EXPECT_EQ(path.status(), engine::NavMeshPathStatus::Complete);
            for (const Obstacle& o : obstacles) {
                for (int k = 0; k < path.cornerCount(); ++k) {
                    EXPECT_FALSE(o.Contains(path.corner(k), 0.5f))
                        << "corner " << k << " by the box at " << o.center.x << ", " << o.center.z;
                    if (k > 0 && o.Crosses(path.corner(k - 1), path.corner(k))) {
                        ADD_FAILURE() << "leg " << k << " through the box at " << o.center.x << ", "
                                      << o.center.z;
                    }
                }
            }
            legs += path.cornerCount() - 1;
        }
    }
    EXPECT_GT(legs, 45);  // the ways turn: they are not all straight lines
}

}  // namespace
