/*
 * Feeds throttle and steering values straight into a tank's controller and reads back what the
 * drive puts on the wheels and the body. Set-up places the tank on real ground and runs one tiny
 * frame, which also makes the drive decide its first brake. Most checks then use such tiny frames
 * to see single updates, and the animation check runs whole seconds so that physics can roll the
 * tank.
 */
#include "LogCapture.h"
#include "battle/BattleScenes.h"

#include "platform/physics/WheelCollider.h"
#include "platform/render/MeshRenderer.h"

#include <gtest/gtest.h>

using battle_scenes::BattleWorld;

namespace {

// An AI-less controller written by the test; frames shorter than a physics step let the
// drive see exactly the velocity the test gave the body.
class DriveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scene.Ground();
        scene.MakeHud();
        tank = &scene.Spawn({.name = "Enemy"});
        scene.world->Frame(0.001f);
        drive = tank->mainBody->GetComponent<SimpleTank>();
        controller = tank->mainBody->GetComponent<SimpleTankController>();
        body = tank->mainBody->GetComponent<engine::Rigidbody>();
    }
    // The tiny frames stay below one physics step even when added up: the brake test, with the
    // most of them, reaches 7 ms including set-up, against a step of 20 ms.
    void Update() { scene.world->Frame(0.001f); }
    engine::WheelCollider& Wheel(size_t side, size_t index) {
        return *(side == 0 ? drive->leftWheelColliders : drive->rightWheelColliders)[index];
    }

    LogCapture log;
    BattleWorld scene;
    SimpleTankStatus* tank = nullptr;
    SimpleTank* drive = nullptr;
    SimpleTankController* controller = nullptr;
    engine::Rigidbody* body = nullptr;
};

TEST_F(DriveTest, TorqueFallsWithTheSquaredSpeed) {
    controller->vertical = 1.0f;
    Update();
    EXPECT_FLOAT_EQ(drive->torque, 2000.0f);
    for (size_t side = 0; side < 2; ++side) {
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_FLOAT_EQ(Wheel(side, i).motorTorque(), 2000.0f);
        }
    }
    body->SetVelocity({0.0f, 0.0f, 10.0f});
    Update();
    // tankSpeed holds the squared speed, not the speed: 10 gives 100. The torque has lost 1000 by
    // then, or 10 for each squared unit.
    EXPECT_FLOAT_EQ(drive->tankSpeed, 100.0f);
    EXPECT_FLOAT_EQ(drive->torque, 1000.0f);
}

TEST_F(DriveTest, OverTheLimitTheSpeedDropsToFiveAndTheTorqueTurnsOver) {
    controller->vertical = 1.0f;
    body->SetVelocity({9.0f, 0.0f, 12.0f});  // 15 units per second
    Update();
    // The torque is worked out from the speed before the cut, so tankSpeed stays at 225 although
    // the body leaves at 5. The velocity (9, 0, 12) is scaled to (3, 0, 4), which keeps the ratio
    // of 0.75.
    EXPECT_FLOAT_EQ(drive->tankSpeed, 225.0f);
    EXPECT_LT(drive->torque, 0.0f);
    EXPECT_NEAR(glm::length(body->velocity()), 5.0f, 1e-4f);
    EXPECT_NEAR(body->velocity().x / body->velocity().z, 0.75f, 1e-4f);  // same direction
}

// Each update hands the wheels the brake chosen by the update before, then chooses the next from
// the throttle. Motor torque has no such delay. Reverse throttle releases the brake just as
// forward does.
TEST_F(DriveTest, TheBrakeFollowsTheThrottleOneFrameLate) {
    controller->vertical = 1.0f;
    Update();  // the brake decided while at rest still holds
    EXPECT_FLOAT_EQ(Wheel(0, 0).brakeTorque(), 2000.0f);
    Update();
    EXPECT_FLOAT_EQ(Wheel(0, 0).brakeTorque(), 0.0f);
    controller->vertical = 0.0f;
    Update();  // released: this frame still hands over no brake
    EXPECT_FLOAT_EQ(Wheel(0, 0).motorTorque(), 0.0f);
    EXPECT_FLOAT_EQ(Wheel(0, 0).brakeTorque(), 0.0f);
    Update();
    EXPECT_FLOAT_EQ(Wheel(0, 0).brakeTorque(), 2000.0f);
    EXPECT_FLOAT_EQ(Wheel(1, 1).brakeTorque(), 2000.0f);
    controller->vertical = -1.0f;
    Update();  // applied again: the brake lets go a frame later
    EXPECT_FLOAT_EQ(Wheel(0, 0).brakeTorque(), 2000.0f);
    Update();
    EXPECT_FLOAT_EQ(Wheel(0, 0).brakeTorque(), 0.0f);
}

TEST_F(DriveTest, OnlyTheFirstWheelOfEachSideSteers) {
    Update();
    for (size_t side = 0; side < 2; ++side) {
        EXPECT_FLOAT_EQ(Wheel(side, 0).steerAngle(), 0.0f);
    }
    controller->horizontal = 0.5f;
    Update();
    EXPECT_FLOAT_EQ(Wheel(0, 0).steerAngle(), 20.0f);
    EXPECT_FLOAT_EQ(Wheel(1, 0).steerAngle(), 20.0f);
    EXPECT_FLOAT_EQ(Wheel(0, 1).steerAngle(), 0.0f);
    EXPECT_FLOAT_EQ(Wheel(1, 1).steerAngle(), 0.0f);
}

TEST_F(DriveTest, TheCentreOfMassIsLoweredAndATankAtRestAnimatesNothing) {
    EXPECT_NEAR(body->centerOfMass().y, -1.5f, 1e-4f);
    ASSERT_TRUE(drive->leftTrack);
    ASSERT_TRUE(drive->rightTrack);
    const glm::quat wheel = drive->visualLeftWheels[0]->transform().localRotation();
    Update();
    EXPECT_EQ(drive->visualLeftWheels[0]->transform().localRotation(), wheel);
    EXPECT_EQ(drive->leftTrack->material().mainTextureOffset(), glm::vec2(0.0f));
    // Driving spins the wheels and scrolls the belts.
    controller->vertical = 1.0f;
    scene.Seconds(1.5f);
    EXPECT_GT(drive->leftRpm, 0.0f);
    EXPECT_NE(drive->visualLeftWheels[0]->transform().localRotation(), wheel);
    EXPECT_NE(drive->rightTrack->material().mainTextureOffset().x, 0.0f);
    // The offset wraps round within 0 to 1 instead of growing with the distance driven.
    EXPECT_GE(drive->leftOffsetX, 0.0f);
    EXPECT_LT(drive->leftOffsetX, 1.0f);
    EXPECT_GT(glm::dot(body->velocity(), tank->mainBody->transform().forward()), 0.5f);
}

TEST_F(DriveTest, ADisabledDriveLeavesTheLastTorquesOnTheWheels) {
    controller->vertical = 1.0f;
    Update();
    // The second update is needed to let the brake go, so that the drive is switched off with
    // torque 2000 and brake 0 on the wheels.
    Update();
    drive->SetEnabled(false);
    controller->vertical = 0.0f;
    // A working drive would reach torque 0 and brake 2000 after these two updates, so the old
    // values show that switching it off resets nothing.
    Update();
    Update();
    EXPECT_FLOAT_EQ(Wheel(0, 0).motorTorque(), 2000.0f);
    EXPECT_FLOAT_EQ(Wheel(0, 0).brakeTorque(), 0.0f);
}

}  // namespace
