/*
 * Runs small joint and tracked vehicle scenes and prints positions, angles and errors to standard
 * output for a person to read. Nothing is asserted, so the numbers have to be judged by eye. Each
 * test builds its own scene and steps it one step at a time, sampling between steps. Environment
 * variables change some of the settings without a rebuild.
 */
#include "physics/PhysicsScenes.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
namespace {
TEST(ZzScratch, Pend) {
    physics_scenes::PhysicsScene scene;
    engine::GameObject& ball = scene.world.CreateObject("Ball");
    ball.transform().SetPosition(glm::vec3(2, 10, 0));
    ball.AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
    auto* body = ball.AddComponent<engine::Rigidbody>();
    // Only the presence of the variable matters, so even NOCCD=0 switches continuous collision
    // off. NODRAG works the same way.
    if (getenv("NOCCD")) body->SetContinuousCollision(false);
    if (getenv("NODRAG")) body->SetAngularDrag(0.0f);
    auto* joint = ball.AddComponent<engine::HingeJoint>();
    // The ball sits at (2, 10, 0), so this anchor puts the hinge at (0, 10, 0). The printed r is
    // the distance to that point and stays at 2 while the joint holds.
    joint->SetAnchor(glm::vec3(-2, 0, 0));
    joint->SetAxis(glm::vec3(0, 0, 1));
    for (int i = 0; i < 60; ++i) {
        scene.Step(1);
        glm::vec3 p = body->position();
        if (i % 5 == 0) printf("%d r=%.4f p=%.3f %.3f %.3f ang=%.2f w=%.3f\n", i, glm::distance(p, glm::vec3(0,10,0)), p.x,p.y,p.z, joint->angle(), body->angularVelocity().z);
    }
}
}
namespace {
TEST(ZzScratch, Spring) {
    physics_scenes::PhysicsScene scene;
    engine::GameObject& ball = scene.world.CreateObject("Ball");
    ball.transform().SetPosition(glm::vec3(2, 10, 0));
    ball.AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
    auto* body = ball.AddComponent<engine::Rigidbody>();
    auto* joint = ball.AddComponent<engine::HingeJoint>();
    joint->SetAnchor(glm::vec3(-2, 0, 0));
    joint->SetAxis(glm::vec3(0, 0, 1));
    // Without gravity the spring alone drives the motion.
    body->SetUseGravity(false);
    joint->SetUseSpring(true);
    joint->SetSpring({200.0f, 20.0f, 40.0f});
    for (int i = 0; i < 200; ++i) {
        scene.Step(1);
        glm::vec3 p = body->position();
        if (i % 10 == 0) printf("%d r=%.4f p=%.3f %.3f %.3f ang=%.2f w=%.3f\n", i, glm::distance(p, glm::vec3(0,10,0)), p.x,p.y,p.z, joint->angle(), body->angularVelocity().z);
    }
}
TEST(ZzScratch, Break) {
    physics_scenes::PhysicsScene scene;
    engine::GameObject& ball = scene.world.CreateObject("Ball");
    ball.transform().SetPosition(glm::vec3(2, 10, 0));
    ball.AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
    auto* body = ball.AddComponent<engine::Rigidbody>();
    auto* joint = ball.AddComponent<engine::HingeJoint>();
    joint->SetAnchor(glm::vec3(-2, 0, 0));
    joint->SetAxis(glm::vec3(0, 0, 1));
    joint->SetBreakForce(5.0f);
    // Declared outside the loop because the callback captures it by reference and prints the step
    // during which the joint broke.
    int i = 0;
    joint->broken.Subscribe([&](float) { printf("broke at %d\n", i); });
    for (; i < 30; ++i) scene.Step(1);
    printf("%f %f\n", body->position().x, body->position().y);
}
}
namespace {
TEST(ZzScratch, Tank) {
    physics_scenes::PhysicsScene scene;
    physics_scenes::MakeGround(scene.world);
    physics_scenes::TrackedVehicle tank =
        physics_scenes::MakeTrackedVehicle(scene.world, glm::vec3(0, 1.4f, 0));
    for (int i = 0; i < 300; ++i) {
        // TQ replaces the default of 600. Text that is not a number makes atof return 0, which
        // means no drive.
        tank.Drive(getenv("TQ") ? atof(getenv("TQ")) : 600.0f);
        scene.Step(1);
        float worst = 0; float worstAx = 0;
        for (size_t k = 0; k < tank.wheels.size(); ++k) {
            // The first ten wheels form the side at x = -1.8, the rest the side at +1.8. Wheel 13
            // is side 1, j = 3, so its place along Z is -2.7 + 1.8 = -0.9.
            int side = k < 10 ? 0 : 1; int j = k % 10;
            glm::vec3 want(side == 0 ? -1.8f : 1.8f, -0.8f, -2.7f + 0.6f * j);
            // Measuring in the hull's own space cancels the motion of the vehicle, leaving only
            // how far a wheel has drifted from its mount.
            glm::vec3 got = tank.hull->transform().InverseTransformPoint(tank.wheels[k]->position());
            glm::vec3 d = got - want;
            // The axles run along X, so an offset in Y and Z is radial and one in X is axial. Both
            // maxima start again at each step.
            worst = std::max(worst, glm::length(glm::vec2(d.y, d.z)));
            worstAx = std::max(worstAx, std::abs(d.x));
        }
        if (i % 25 == 0) printf("%d hull=%.2f %.2f %.2f v=%.2f radialErr=%.4f axialErr=%.4f\n", i, tank.hull->position().x, tank.hull->position().y, tank.hull->position().z, tank.hull->velocity().z, worst, worstAx);
    }
}
}
