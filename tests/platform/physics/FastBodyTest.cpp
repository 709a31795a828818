/*
 * Fires batches of shells at a thin plate and counts those whose centre ends up beyond it. One
 * world serves all batches, with each batch's objects destroyed before the next is made, and the
 * count is checked once at the end.
 */
#include "physics/PhysicsScenes.h"

#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using physics_scenes::PhysicsScene;

// 1,000 small fast bodies (radius 0.05, 0.1 kg, 250 units/s) shot from seeded random angles
// at 0.1-thick plates, in batches of 100; none may end up behind its plate.
TEST(FastBodyTest, SmallFastBodiesDoNotPassThroughThinPlates) {
    PhysicsScene scene;
    // Without gravity a shell flies straight until it hits something.
    scene.physics->SetGravity(glm::vec3(0.0f));
    engine::Random random(1234);
    int passed = 0;
    for (int batch = 0; batch < 10; ++batch) {
        std::vector<engine::GameObject*> objects;
        std::vector<engine::Rigidbody*> shells;
        // A plate facing -Z at z = 10 per batch, far apart so batches never meet.
        const float x0 = static_cast<float>(batch) * 200.0f;
        engine::GameObject& plate = scene.world.CreateObject("Plate");
        plate.transform().SetPosition(glm::vec3(x0, 0.0f, 10.0f));
        // Wide enough that no shell can fly round it. The worst case starts 15 units away, 2 off
        // centre, with yaw and pitch both at 50 degrees: it climbs 15 * tan(50) / cos(50), about
        // 27.8, and arrives near 29.8, inside the half size of 30.
        plate.AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(60.0f, 60.0f, 0.1f));
        objects.push_back(&plate);
        for (int i = 0; i < 100; ++i) {
            engine::GameObject& shell = scene.world.CreateObject("Shell");
            shell.transform().SetPosition(glm::vec3(x0 + random.Range(-2.0f, 2.0f),
                                                    random.Range(-2.0f, 2.0f),
                                                    random.Range(-5.0f, 5.0f)));
            shell.AddComponent<engine::SphereCollider>()->SetRadius(0.05f);
            auto* body = shell.AddComponent<engine::Rigidbody>();
            body->SetMass(0.1f);
            const float yaw = random.Range(-50.0f, 50.0f) * engine::math::kDeg2Rad;
            const float pitch = random.Range(-50.0f, 50.0f) * engine::math::kDeg2Rad;
            // Unit length for any yaw and pitch, so the speed is 250 at every angle.
            const glm::vec3 dir(std::sin(yaw) * std::cos(pitch), std::sin(pitch),
                                std::cos(yaw) * std::cos(pitch));
            body->SetVelocity(dir * 250.0f);
            shells.push_back(body);
            objects.push_back(&shell);
        }
        scene.Step(10);
        for (engine::Rigidbody* body : shells) {
            // Compares with the plate's middle; a shell lying against the near face has its centre
            // at about 9.9.
            if (body->position().z > 10.0f) {
                ++passed;
            }
        }
        for (engine::GameObject* object : objects) {
            scene.world.Destroy(*object);
        }
        scene.Step(1);
    }
    EXPECT_EQ(passed, 0);
}

}  // namespace
