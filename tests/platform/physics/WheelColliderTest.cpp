// First, so that the header is seen to compile on its own.
#include "platform/physics/WheelCollider.h"

#include "physics/PhysicsScenes.h"

#include "platform/core/MathUtil.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using physics_scenes::Car;
using physics_scenes::PhysicsScene;

// Measurements from one RunDrive, gathered so that one test can check their limits and another can
// compare the final pose of two runs.
struct DriveLog {
    float topSpeed = 0.0f;
    // Lowest forward speed in the last 50 steps of the hold; heldMax is the highest over the same
    // steps.
    float heldMin = 0.0f;
    float heldMax = 0.0f;
    float stoppedSpeed = 0.0f;
    float yawTurned = 0.0f;
    float brakingMaxVy = 0.0f;  ///< Highest vertical speed of the body while braking.
    glm::vec3 finalPosition{0.0f};
    glm::quat finalRotation{1, 0, 0, 0};
};

// Accelerates for 4 s, holds 10 m/s for 3 s, turns for 2 s, then brakes for 4 s.
DriveLog RunDrive() {
    PhysicsScene scene;
    physics_scenes::MakeGround(scene.world, 1000.0f);
    Car car = physics_scenes::MakeCar(scene.world, glm::vec3(0, 1.2f, 0));
    DriveLog log;
    scene.Step(50);  // settle
    car.Drive(400.0f, 0.0f, 0.0f);
    scene.Step(200);
    log.topSpeed = car.ForwardSpeed();
    // Starting outside any real speed lets the first sample replace both. With the default of 0,
    // heldMin could never rise to the speed actually held.
    log.heldMin = 1e9f;
    log.heldMax = -1e9f;
    for (int i = 0; i < 150; ++i) {
        // Proportional speed control: an error of 1 m/s already asks for the full 400, while 10.5
        // m/s gives -200, which slows the car.
        const float error = 10.0f - car.ForwardSpeed();
        car.Drive(std::clamp(error * 400.0f, -400.0f, 400.0f), 0.0f, 0.0f);
        scene.Step(1);
        // The first 100 steps let the speed settle; only the last second counts.
        if (i >= 100) {
            log.heldMin = std::min(log.heldMin, car.ForwardSpeed());
            log.heldMax = std::max(log.heldMax, car.ForwardSpeed());
        }
    }
    const float yaw0 = engine::math::EulerAngles(car.root->transform().rotation()).y;
    for (int i = 0; i < 100; ++i) {
        const float error = 10.0f - car.ForwardSpeed();
        // The speed control keeps running during the turn, so the steering is tested at about 10
        // m/s and not while coasting.
        car.Drive(std::clamp(error * 400.0f, -400.0f, 400.0f), 0.0f, 20.0f);
        scene.Step(1);
    }
    // Yaw wraps around, so a plain difference would be wrong across the seam: from 350 to 20
    // degrees it gives -330.
    log.yawTurned = engine::math::DeltaAngle(
        yaw0, engine::math::EulerAngles(car.root->transform().rotation()).y);
    // Set once, the brake stays on for all 200 steps that follow.
    car.Drive(0.0f, 3000.0f, 0.0f);
    for (int i = 0; i < 200; ++i) {
        scene.Step(1);
        log.brakingMaxVy = std::max(log.brakingMaxVy, std::abs(car.body->velocity().y));
    }
    log.stoppedSpeed = glm::length(car.body->velocity());
    log.finalPosition = car.root->transform().position();
    log.finalRotation = car.root->transform().rotation();
    return log;
}

TEST(WheelColliderTest, CarAcceleratesHoldsTurnsAndBrakes) {
    const DriveLog log = RunDrive();
    EXPECT_GT(log.topSpeed, 8.0f);
    EXPECT_GT(log.heldMin, 9.5f);
    EXPECT_LT(log.heldMax, 10.5f);
    EXPECT_GT(std::abs(log.yawTurned), 30.0f);
    EXPECT_LT(log.stoppedSpeed, 0.05f);
    // Braking hard on flat ground does not make the body bounce on its springs.
    EXPECT_LT(log.brakingMaxVy, 0.15f);
    // Upright at the end.
    EXPECT_GT((log.finalRotation * glm::vec3(0, 1, 0)).y, 0.99f);
}

TEST(WheelColliderTest, SameInputsGiveIdenticalResults) {
    const DriveLog a = RunDrive();
    const DriveLog b = RunDrive();
    // Compared without tolerance: two runs in separate scenes must agree to the last bit, so any
    // dependence on leftover state or on unordered processing shows up here.
    EXPECT_EQ(a.finalPosition, b.finalPosition);
    EXPECT_EQ(a.finalRotation, b.finalRotation);
}

TEST(WheelColliderTest, RestsWithoutJitterAndReportsGround) {
    PhysicsScene scene;
    physics_scenes::MakeGround(scene.world);
    Car car = physics_scenes::MakeCar(scene.world, glm::vec3(0, 1.2f, 0));
    // Two seconds to settle from the drop; the next two seconds may move the car by less than a
    // millimetre.
    scene.Step(100);
    const glm::vec3 p0 = car.root->transform().position();
    scene.Step(100);
    const glm::vec3 p1 = car.root->transform().position();
    EXPECT_LT(glm::distance(p0, p1), 1e-3f);
    for (engine::WheelCollider* wheel : car.wheels) {
        engine::WheelHit hit;
        // An ASSERT, because the force below has a meaning only when the wheel reports contact.
        ASSERT_TRUE(wheel->GetGroundHit(hit));
        // Each wheel carries a quarter of the weight of 1500 kg, about 3679 N.
        EXPECT_NEAR(hit.force, 1500.0f * 9.81f / 4.0f, 150.0f);
        glm::vec3 pos;
        glm::quat rot;
        wheel->GetWorldPose(pos, rot);
        EXPECT_NEAR(pos.y, 0.4f, 0.05f);  // the wheel stands on the ground
        EXPECT_NEAR(wheel->rpm(), 0.0f, 1.0f);
    }
}

TEST(WheelColliderTest, BrakedCarHoldsOnHillyTerrain) {
    PhysicsScene scene;
    engine::TerrainCollider& terrain = physics_scenes::MakeTerrain(scene.world);
    // A slope of the hills: sin(x * 0.05) is steepest near x = 0.
    const float x = 0.0f;
    const float z = 5.0f;
    // The spawn height follows the terrain at this very point, so that the car starts just above
    // the slope.
    Car car =
        physics_scenes::MakeCar(scene.world, glm::vec3(x, terrain.SampleHeight(x, z) + 1.3f, z));
    car.root->transform().SetRotation(engine::math::Euler(glm::vec3(0, 90, 0)));
    // The brakes go on before the first step, so the car cannot roll while it lands.
    car.Drive(0.0f, 3000.0f, 0.0f);
    scene.Step(100);
    const glm::vec3 p0 = car.root->transform().position();
    scene.Step(250);
    const glm::vec3 p1 = car.root->transform().position();
    EXPECT_LT(glm::distance(p0, p1), 0.02f);
    // And it climbs when driven.
    car.Drive(800.0f, 0.0f, 0.0f);
    // The Drive call above also released the brake. The distance is measured from p1, where the
    // car had stood.
    scene.Step(150);
    EXPECT_GT(glm::distance(car.root->transform().position(), p1), 5.0f);
}

}  // namespace
