// A pile of boxes falling onto the ground ends the same in a fresh world and in a world that
// held another scene before: what Bullet numbers and orders as a world fills must not carry
// over from an emptied one (a battle after others, replayed in a fresh run, must match).

#include "physics/PhysicsScenes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using physics_scenes::PhysicsScene;

// Twelve boxes dropped in a tight heap, so that they collide with each other and the ground;
// the poses after three seconds.
std::vector<glm::vec3> DropPile(PhysicsScene& scene) {
    engine::GameObject& ground = physics_scenes::MakeGround(scene.world);
    std::vector<engine::GameObject*> boxes;
    for (int i = 0; i < 12; ++i) {
        engine::GameObject& box = scene.world.CreateObject("Box");
        box.transform().SetPosition({0.3f * static_cast<float>(i % 3),
                                     1.0f + 1.05f * static_cast<float>(i), 0.2f * (i % 2)});
        box.AddComponent<engine::BoxCollider>();
        box.AddComponent<engine::Rigidbody>();
        boxes.push_back(&box);
    }
    scene.Step(180);
    std::vector<glm::vec3> poses;
    for (engine::GameObject* box : boxes) {
        poses.push_back(box->transform().position());
        scene.world.Destroy(*box);
    }
    scene.world.Destroy(ground);
    scene.Step(1);
    return poses;
}

TEST(PhysicsRestartTest, AWorldEmptiedOfItsSceneRunsTheNextOneAsAFreshWorldWould) {
    PhysicsScene fresh;
    const std::vector<glm::vec3> first = DropPile(fresh);
    PhysicsScene reused;
    DropPile(reused);
    DropPile(reused);
    const std::vector<glm::vec3> again = DropPile(reused);
    ASSERT_EQ(first.size(), again.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i], again[i]) << "box " << i;
    }
}

}  // namespace
