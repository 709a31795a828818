// First, so that the header is seen to compile on its own.
#include "platform/physics/HingeJoint.h"

#include "physics/PhysicsScenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using physics_scenes::PhysicsScene;

// A 1 kg ball at (2, 10, 0) on a world pivot `anchor` away (by default 2 m to its side, so
// that it swings down), free to turn about Z.
struct Pendulum {
    engine::Rigidbody* body;
    engine::HingeJoint* joint;
};

Pendulum MakePendulum(PhysicsScene& scene, const glm::vec3& anchor = glm::vec3(-2, 0, 0)) {
    engine::GameObject& ball = scene.world.CreateObject("Ball");
    ball.transform().SetPosition(glm::vec3(2, 10, 0));
    ball.AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
    auto* body = ball.AddComponent<engine::Rigidbody>();
    auto* joint = ball.AddComponent<engine::HingeJoint>();
    joint->SetAnchor(anchor);
    joint->SetAxis(glm::vec3(0, 0, 1));
    return {body, joint};
}

TEST(HingeJointTest, SwingsAboutTheAnchorKeepingItsRadius) {
    PhysicsScene scene;
    Pendulum p = MakePendulum(scene);
    float lowest = 10.0f;
    for (int i = 0; i < 60; ++i) {
        scene.Step(1);
        EXPECT_NEAR(glm::distance(p.body->position(), glm::vec3(0, 10, 0)), 2.0f, 0.02f);
        lowest = std::min(lowest, p.body->position().y);
    }
    EXPECT_LT(lowest, 8.2f);
    EXPECT_NEAR(p.body->position().z, 0.0f, 1e-3f);
    EXPECT_GT(std::abs(p.joint->angle()), 45.0f);
}

// Swinging down turns the ball negatively about +Z, so the lower limit stops it.
TEST(HingeJointTest, LimitsStopTheSwing) {
    for (const engine::JointLimits limits :
         {engine::JointLimits{-30.0f, 30.0f}, engine::JointLimits{-20.0f, 60.0f}}) {
        SCOPED_TRACE(limits.min);
        PhysicsScene scene;
        Pendulum p = MakePendulum(scene);
        p.joint->SetUseLimits(true);
        p.joint->SetLimits(limits);
        scene.Step(100);
        EXPECT_NEAR(p.joint->angle(), limits.min, 2.0f);
        EXPECT_NEAR(p.body->position().y, 10.0f + 2.0f * std::sin(glm::radians(limits.min)), 0.08f);
    }
}

TEST(HingeJointTest, SpringHoldsTheTargetAngle) {
    PhysicsScene scene;
    Pendulum p = MakePendulum(scene);
    p.body->SetUseGravity(false);
    p.joint->SetUseSpring(true);
    p.joint->SetSpring({200.0f, 20.0f, 40.0f});
    scene.Step(200);
    EXPECT_NEAR(std::abs(p.joint->angle()), 40.0f, 2.0f);
}

TEST(HingeJointTest, BreaksOnceUnderTooMuchForce) {
    PhysicsScene scene;
    // Hanging straight down, so the joint carries the ball's whole weight from the start
    // (a ball let go level with its pivot loads it hardly at all at first).
    Pendulum p = MakePendulum(scene, glm::vec3(0, 2, 0));
    p.joint->SetBreakForce(5.0f);  // less than the ball's weight
    int breaks = 0;
    p.joint->broken.Subscribe([&](float) { ++breaks; });
    scene.Step(30);
    EXPECT_EQ(breaks, 1);
    EXPECT_EQ(p.body->gameObject().GetComponent<engine::HingeJoint>(), nullptr);
    EXPECT_LT(p.body->position().y, 9.0f);  // falls freely
    EXPECT_GT(p.body->position().x, 1.9f);
}

// Twenty road wheels on hinges to one hull, driven up to speed (fast enough for the
// wheels to need a swept collision test): every wheel keeps its place on the hull.
TEST(HingeJointTest, RoadWheelsStayOnTheHull) {
    PhysicsScene scene;
    physics_scenes::MakeGround(scene.world);
    physics_scenes::TrackedVehicle tank =
        physics_scenes::MakeTrackedVehicle(scene.world, glm::vec3(0, 1.4f, 0));
    std::vector<glm::vec3> places;
    for (engine::Rigidbody* wheel : tank.wheels) {
        places.push_back(tank.hull->transform().InverseTransformPoint(wheel->position()));
    }
    float worst = 0.0f;
    for (int i = 0; i < 250; ++i) {
        tank.Drive(1500.0f);
        scene.Step(1);
        for (size_t w = 0; w < tank.wheels.size(); ++w) {
            const glm::vec3 place =
                tank.hull->transform().InverseTransformPoint(tank.wheels[w]->position());
            worst = std::max(worst, glm::distance(place, places[w]));
        }
    }
    EXPECT_GT(std::abs(tank.hull->velocity().z), 8.0f);
    EXPECT_LT(worst, 0.02f);
    EXPECT_NEAR(tank.hull->transform().up().y, 1.0f, 1e-3f);
}

}  // namespace
