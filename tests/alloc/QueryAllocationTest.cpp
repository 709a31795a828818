// Nearest-hit queries run per wheel per step and per shell: they allocate nothing, not even
// inside Bullet.
#include "alloc/AllocationCounter.h"
#include "physics/PhysicsScenes.h"

#include <gtest/gtest.h>

namespace {

TEST(QueryAllocationTest, NearestRayAndSweepAllocateNothing) {
    TB_SKIP_WHEN_SANITIZED();
    physics_scenes::PhysicsScene scene;
    physics_scenes::MakeTerrain(scene.world, 65);
    // A body with a compound of several parts, and loose boxes, across the paths.
    engine::GameObject& root = scene.world.CreateObject("Body");
    root.transform().SetPosition(glm::vec3(0.0f, 8.0f, 0.0f));
    root.AddComponent<engine::BoxCollider>();
    // Gravity is off so that the body stays at height 8, where the level rays below pass.
    root.AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    for (int i = 0; i < 6; ++i) {
        engine::GameObject& part = scene.world.CreateObject("Part", &root.transform());
        part.transform().SetLocalPosition(glm::vec3(0.0f, 0.0f, 2.0f * static_cast<float>(i)));
        part.AddComponent<engine::SphereCollider>();
        engine::GameObject& box = scene.world.CreateObject("Box");
        box.transform().SetPosition(glm::vec3(3.0f, 8.0f, 2.0f * static_cast<float>(i)));
        box.AddComponent<engine::BoxCollider>();
    }
    scene.Step(2);
    engine::RaycastHit hit;
    const auto run = [&] {
        // Each pass makes three queries, so 20 passes find at most 60 hits. Any two kinds of query
        // alone reach only 40, so a result above 40 proves that all three kinds hit something.
        int found = 0;
        for (int i = 0; i < 20; ++i) {
            // The start sweeps x from 0 to 3, from the body across to the loose boxes, and begins
            // again at pass 11, while z advances to 9.5 along both rows.
            const glm::vec3 from(0.3f * static_cast<float>(i % 11), 20.0f,
                                 0.5f * static_cast<float>(i));
            found += scene.physics->Raycast(from, glm::vec3(0, -1, 0), hit) ? 1 : 0;
            found += scene.physics->SphereCast(from, 0.4f, glm::vec3(0, -1, 0), hit) ? 1 : 0;
            found += scene.physics->Raycast(glm::vec3(-5, 8, 0.5f * static_cast<float>(i)),
                                            glm::vec3(1, 0, 0), hit)
                         ? 1
                         : 0;
        }
        return found;
    };
    // This first run also serves as the warm-up for the counted one, which repeats exactly the
    // same queries.
    ASSERT_GT(run(), 40);
    // The malloc count is used because it also sees allocations made inside Bullet, which need not
    // pass through operator new.
    const long before = alloc_test::MallocCount();
    run();
    EXPECT_EQ(alloc_test::MallocCount() - before, 0);
}

}  // namespace
