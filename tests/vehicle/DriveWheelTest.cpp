// The drive wheels: their speed cap from the tank's top speed, the side rule, the caps, turn
// brakes and torques of both drive modes, and their answers to the linkage messages.

#include "LogCapture.h"
#include "VehicleScenes.h"

#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using engine::Key;
using Halvard::Gearwork::Drive_Control_CS;
using Halvard::Gearwork::Drive_Wheel_CS;
using vehicle_scenes::At;
using vehicle_scenes::OnBody;
using vehicle_scenes::SmallTank;
using vehicle_scenes::VehicleWorld;

constexpr const char* kLeft = "MainBody/RoadWheels/Wheel_L0";
constexpr const char* kRight = "MainBody/RoadWheels/Wheel_R0";

class DriveWheelTest : public ::testing::Test {
  protected:
    engine::GameObject& Make(const SmallTank& setup) {
        tank = &scene.MakeSmallTank(setup);
        scene.Frames(1);
        return *tank;
    }
    Drive_Wheel_CS& Wheel(const char* path) { return At<Drive_Wheel_CS>(*tank, path); }
    engine::Rigidbody& Body(const char* path) { return At<engine::Rigidbody>(*tank, path); }
    // The wheel's spin about its own axle, radians per second.
    float Spin(const char* path) {
        engine::Rigidbody& body = Body(path);
        return glm::dot(body.angularVelocity(), body.transform().up());
    }

    LogCapture log;
    VehicleWorld scene;
    engine::GameObject* tank = nullptr;
};

TEST_F(DriveWheelTest, TheCapIsTheTopSpeedOverTheRadiusUpToTheLimit) {
    const struct {
        const char* drive;
        const char* wheel;
        float cap;
    } cases[] = {{R"(, "maxSpeed": 8)", R"(, "Radius": 0.3)", 8.0f / 0.3f},
                 {R"(, "maxSpeed": 15)", R"(, "Radius": 0.3)", 45.0f},
                 {R"(, "maxSpeed": 15, "MaxAngVelocity_Limit": 60)", R"(, "Radius": 0.3)", 50.0f},
                 {R"(, "maxSpeed": 8)", R"(, "Radius": 0.5)", 16.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.drive) + c.wheel);
        VehicleWorld own;
        engine::GameObject& made = own.MakeSmallTank({.drive = c.drive, .wheel = c.wheel});
        own.Frames(1);
        EXPECT_NEAR(At<Drive_Wheel_CS>(made, kLeft).maxAngVelocity, c.cap, 1e-3f);
    }
}

TEST_F(DriveWheelTest, OnlyAnExactlyUnturnedWheelIsALeftWheel) {
    Make({});
    for (const float z : {0.0f, 0.5f, 180.0f, -0.5f}) {
        SCOPED_TRACE(z);
        engine::GameObject& wheel = scene.world->CreateObject("Wheel", &tank->transform());
        wheel.transform().SetLocalRotation(engine::math::Euler({0.0f, 0.0f, z}));
        auto* drive = wheel.AddComponent<Drive_Wheel_CS>();
        EXPECT_EQ(drive->isLeft, z == 0.0f);
    }
}

TEST_F(DriveWheelTest, AccelerationModeCapsByTheSpeedRateAndTurnsTheWayEachSideRuns) {
    Make({.player = false,
          .drive = R"(, "Acceleration_Flag": true, "maxSpeed": 8)",
          .floating = true});
    Drive_Control_CS& drive = OnBody<Drive_Control_CS>(*tank);
    const struct {
        bool forwardL, forwardR;
        float spinL, spinR;  // the sign of each side's spin about its own axle
    } cases[] = {
        {true, true, -1.0f, 1.0f}, {false, false, 1.0f, -1.0f}, {true, false, -1.0f, -1.0f}};
    // The controller's values are held by hand: it would ramp them itself.
    drive.SetEnabled(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.forwardL) + std::to_string(c.forwardR));
        drive.L_Speed_Rate = 0.5f;
        drive.R_Speed_Rate = 0.25f;
        drive.Is_Forward_L = c.forwardL;
        drive.Is_Forward_R = c.forwardR;
        drive.L_Brake_Drag = 3.0f;
        drive.R_Brake_Drag = 0.0f;
        scene.Steps(10);
        EXPECT_FLOAT_EQ(Body(kLeft).maxAngularVelocity(), 0.5f * 20.0f);
        EXPECT_FLOAT_EQ(Body(kRight).maxAngularVelocity(), 0.25f * 20.0f);
        EXPECT_FLOAT_EQ(Body(kLeft).angularDrag(), 3.0f);
        EXPECT_FLOAT_EQ(Body(kRight).angularDrag(), 0.0f);
        EXPECT_GT(Spin(kLeft) * c.spinL, 0.0f);
        EXPECT_GT(Spin(kRight) * c.spinR, 0.0f);
        // In the air the full torque spins each wheel up to its cap.
        EXPECT_NEAR(std::fabs(Spin(kRight)), 5.0f, 0.05f);
    }
}

TEST_F(DriveWheelTest, ConstantModeCapsByTheInputRateAndTurnsByItsSign) {
    Make({.player = false, .drive = R"(, "maxSpeed": 8)", .floating = true});
    Drive_Control_CS& drive = OnBody<Drive_Control_CS>(*tank);
    drive.SetEnabled(false);
    drive.L_Input_Rate = -0.5f;  // left forward
    drive.R_Input_Rate = 0.0f;   // a rate of 0 turns forward, held by a cap of 0
    scene.Steps(10);
    EXPECT_FLOAT_EQ(Body(kLeft).maxAngularVelocity(), 10.0f);
    EXPECT_FLOAT_EQ(Body(kRight).maxAngularVelocity(), 0.0f);
    EXPECT_NEAR(Spin(kLeft), -10.0f, 0.1f);
    EXPECT_EQ(Spin(kRight), 0.0f);
    drive.R_Input_Rate = -0.25f;  // right backward
    scene.Steps(10);
    EXPECT_NEAR(Spin(kRight), -5.0f, 0.05f);
}

TEST(DriveWheelZeroRateTest, WithBothRatesZeroTheTorqueTurnsNoWheelAndMovesNoTank) {
    // The same tank with and without torque, no parking brake either: only the caps of 0
    // hold it. What little a tank on locked wheels settles and creeps at rest (the parking
    // brake stops that in play) is the same in both; the torque adds nothing to it.
    glm::vec3 ends[2];
    for (int k = 0; k < 2; ++k) {
        const char* torque = k == 0 ? "5000" : "0";
        SCOPED_TRACE(torque);
        LogCapture log;
        VehicleWorld scene;
        scene.Ground();
        engine::GameObject& tank = scene.MakeSmallTank(
            {.player = false,
             .drive = std::string(R"(, "ParkingBrake_Velocity": 0, "Torque": )") + torque});
        scene.Steps(160);
        engine::Rigidbody& hull = OnBody<engine::Rigidbody>(tank);
        ASSERT_EQ(hull.constraints(), engine::RigidbodyConstraints::None);
        for (const char* wheel : {kLeft, kRight}) {
            const engine::Rigidbody& body = At<engine::Rigidbody>(tank, wheel);
            EXPECT_EQ(body.maxAngularVelocity(), 0.0f);
            EXPECT_LT(glm::length(body.angularVelocity()), 1e-4f);
        }
        ends[k] = hull.position();
    }
    EXPECT_LT(glm::distance(ends[0], ends[1]), 1e-4f);
}

TEST_F(DriveWheelTest, AWheelWithoutTheTurnBrakeNeverTakesItsDrag) {
    Make({.player = false, .wheel = R"(, "Use_BrakeTurn": false)", .floating = true});
    Drive_Control_CS& drive = OnBody<Drive_Control_CS>(*tank);
    drive.L_Brake_Drag = 150.0f;
    for (const bool acceleration : {false, true}) {
        SCOPED_TRACE(acceleration);
        drive.Acceleration_Flag = acceleration;
        scene.Steps(2);
        EXPECT_EQ(Wheel(kLeft).brakeMultiplier, 0.0f);
        EXPECT_EQ(Body(kLeft).angularDrag(), 0.0f);
    }
}

TEST_F(DriveWheelTest, ABrokenTrackLocksTheWheelsOfItsSideForGood) {
    Make({.floating = true});
    Wheel(kLeft).TrackBroken_Linkage(1);  // the other side: nothing
    Wheel(kRight).TrackBroken_Linkage(0);
    scene.Frames(1);
    EXPECT_NE(tank->transform().Find(kLeft)->gameObject().GetComponent<Drive_Wheel_CS>(), nullptr);
    Wheel(kLeft).TrackBroken_Linkage(0);
    EXPECT_TRUE(std::isinf(Body(kLeft).angularDrag()));
    // The wheel rolls on its rim now: the collider takes the mesh's half width.
    EXPECT_FLOAT_EQ(At<engine::SphereCollider>(*tank, kLeft).radius(), 0.5f);
    scene.Frames(1);
    EXPECT_EQ(tank->transform().Find(kLeft)->gameObject().GetComponent<Drive_Wheel_CS>(), nullptr);
    // Locked, it does not turn under the others' torque.
    scene.Keys({Key::W}, true);
    scene.Steps(20);
    EXPECT_EQ(Spin(kLeft), 0.0f);
    EXPECT_NE(Spin("MainBody/RoadWheels/Wheel_L1"), 0.0f);
}

TEST_F(DriveWheelTest, ABrokenMainBodyLocksAndStopsEveryWheel) {
    Make({.floating = true});
    Drive_Wheel_CS& wheel = Wheel(kRight);
    wheel.MainBodyBroken_Linkage();
    EXPECT_TRUE(std::isinf(Body(kRight).angularDrag()));
    EXPECT_FALSE(wheel.enabled());
    scene.Keys({Key::W}, true);
    scene.Steps(20);
    EXPECT_EQ(Spin(kRight), 0.0f);
}

}  // namespace
