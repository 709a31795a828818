// The drive controller: keys and touch input into per-side demands, turn brakes, the ramped
// speed rates of acceleration mode with their reversal, the engine upgrade and the parking
// brake.

#include "LogCapture.h"
#include "VehicleScenes.h"

#include "core/PassID.h"
#include "input/MobileInput.h"
#include "platform/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Key;
using Halvard::Gearwork::Drive_Control_CS;
using vehicle_scenes::OnBody;
using vehicle_scenes::SmallTank;
using vehicle_scenes::VehicleWorld;

class DriveControlTest : public ::testing::Test {
  protected:
    // Runs one frame before handing back the controller, so settings that must hold from its first
    // frame go in before this call.
    Drive_Control_CS& Make(const SmallTank& setup) {
        tank = &scene.MakeSmallTank(setup);
        scene.Frames(1);
        return OnBody<Drive_Control_CS>(*tank);
    }
    // Declared before the scene, so it is built before the world and destroyed after it.
    LogCapture log;
    VehicleWorld scene;
    engine::GameObject* tank = nullptr;
};

// One controller runs through all the cases, so their order matters: letting go of every key keeps
// the brake drag, and the case after "w and a" therefore also shows that a right turn clears the
// left brake's 150.
TEST_F(DriveControlTest, KeysMakeTheDemandsOfBothSides) {
    Drive_Control_CS& drive = Make({});
    struct Case {
        const char* name;
        std::vector<Key> keys;
        float vertical, horizontal, left, right, leftDrag, rightDrag;
    };
    // The sides are mirrored: forward is -1 on the left and +1 on the right. Equal signs therefore
    // turn the tank on the spot: +0.3 on both drives the left side backward and the right side
    // forward, a turn to the left. W wins over S, and A over D.
    const Case cases[] = {
        {"w", {Key::W}, 1.0f, 0.0f, -1.0f, 1.0f, 0.0f, 0.0f},
        {"w and s", {Key::W, Key::S}, 1.0f, 0.0f, -1.0f, 1.0f, 0.0f, 0.0f},
        {"s at half demand", {Key::S}, -0.5f, 0.0f, 0.5f, -0.5f, 0.0f, 0.0f},
        {"w and a brake the left side", {Key::W, Key::A}, 1.0f, -1.0f, -1.0f, 1.0f, 150.0f, 0.0f},
        {"s and d brake the right side", {Key::S, Key::D}, -0.5f, 1.0f, 0.5f, -0.5f, 0.0f, 150.0f},
        {"a and d turn left on the spot", {Key::A, Key::D}, 0.0f, -1.0f, 0.3f, 0.3f, 0.0f, 0.0f},
        {"d turns right on the spot", {Key::D}, 0.0f, 1.0f, -0.3f, -0.3f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (Key key : c.keys) {
            scene.input->QueueKey(key, true);
        }
        scene.Frames(1);
        EXPECT_FLOAT_EQ(drive.vertical, c.vertical);
        EXPECT_FLOAT_EQ(drive.horizontal, c.horizontal);
        EXPECT_FALSE(drive.Stop_Flag);
        EXPECT_FLOAT_EQ(drive.L_Input_Rate, c.left);
        EXPECT_FLOAT_EQ(drive.R_Input_Rate, c.right);
        EXPECT_FLOAT_EQ(drive.L_Brake_Drag, c.leftDrag);
        EXPECT_FLOAT_EQ(drive.R_Brake_Drag, c.rightDrag);
        for (Key key : c.keys) {
            scene.input->QueueKey(key, false);
        }
        scene.Frames(1);
        EXPECT_TRUE(drive.Stop_Flag);
    }
}

TEST_F(DriveControlTest, AnyOtherKeyAloneIsNoDriveInput) {
    Drive_Control_CS& drive = Make({});
    scene.Keys({Key::W}, true);
    // This frame leaves real demands behind, so the zeros below show that they are cleared and are
    // not just initial values.
    scene.Frames(1);
    scene.Keys({Key::W}, false);
    scene.Keys({Key::Space}, true);
    scene.Frames(1);
    EXPECT_EQ(drive.vertical, 0.0f);
    EXPECT_EQ(drive.horizontal, 0.0f);
    EXPECT_TRUE(drive.Stop_Flag);
    EXPECT_EQ(drive.L_Input_Rate, 0.0f);
    EXPECT_EQ(drive.R_Input_Rate, 0.0f);
}

TEST_F(DriveControlTest, LettingGoOfTheSteeringClearsTheBrakesLettingGoOfAllKeepsThem) {
    Drive_Control_CS& drive = Make({});
    scene.Keys({Key::W, Key::D}, true);
    scene.Frames(1);
    EXPECT_EQ(drive.R_Brake_Drag, 150.0f);
    scene.Keys({Key::D}, false);
    scene.Frames(1);
    EXPECT_EQ(drive.R_Brake_Drag, 0.0f);
    scene.Keys({Key::A}, true);
    scene.Frames(1);
    EXPECT_EQ(drive.L_Brake_Drag, 150.0f);
    // With no key left the controller stops but leaves the drag as it was, unlike the release of D
    // above, where W was still held.
    scene.Keys({Key::W, Key::A}, false);
    scene.Frames(1);
    EXPECT_TRUE(drive.Stop_Flag);
    EXPECT_EQ(drive.L_Brake_Drag, 150.0f);
}

TEST_F(DriveControlTest, TouchPlayReadsTheHub) {
    MobileInput& hub = *scene.world->CreateObject("Hub").AddComponent<MobileInput>();
    scene.Controller().isMobileInput = true;
    Drive_Control_CS& drive = Make({});
    scene.Keys({Key::D}, true);  // the keyboard's named axis still adds in
    scene.input->SetVirtualAxis("Vertical", 0.5f);
    scene.Frames(1);
    EXPECT_FLOAT_EQ(drive.vertical, 0.5f);
    EXPECT_GT(drive.horizontal, 0.0f);
    EXPECT_FLOAT_EQ(drive.horizontal, hub.horizontal);
    // In the dead zone and without steering the tank stands.
    scene.Keys({Key::D}, false);
    scene.input->SetVirtualAxis("Vertical", 0.19f);
    // The check waits 60 frames, so the steering axis may take its time to return to zero after D
    // is released.
    scene.Frames(60);
    EXPECT_TRUE(drive.Stop_Flag);
    // After this call even a full forward axis must leave the tank stopped.
    hub.StopController();
    scene.input->SetVirtualAxis("Vertical", 1.0f);
    scene.Frames(1);
    EXPECT_TRUE(drive.Stop_Flag);
}

TEST_F(DriveControlTest, FromFullForwardToFullReverseTheOldDirectionRunsDownFirst) {
    // A tank that reads no input: the test sets its demands.
    Drive_Control_CS& drive = Make({.player = false, .drive = R"(, "Acceleration_Flag": true)"});
    EXPECT_FLOAT_EQ(drive.acceleRate, 0.25f);
    EXPECT_FLOAT_EQ(drive.deceleRate, 10.0f);
    drive.leftForwardRate = drive.rightForwardRate = 1.0f;
    drive.Is_Forward_L = drive.Is_Forward_R = true;
    drive.L_Input_Rate = 1.0f;  // both sides backward
    drive.R_Input_Rate = -1.0f;
    const float dt = 0.01f;
    // Slowing at 10 per second takes off 0.1 a frame, so nine frames leave the forward rate near
    // 0.1 and the tenth brings it to zero. The backward rate must not start before that.
    scene.Frames(9, dt);
    EXPECT_GT(drive.leftForwardRate, 0.0f);
    EXPECT_TRUE(drive.Is_Forward_L);
    EXPECT_EQ(drive.leftBackwardRate, 0.0f);
    scene.Frames(1, dt);
    EXPECT_EQ(drive.leftForwardRate, 0.0f);
    EXPECT_EQ(drive.rightForwardRate, 0.0f);
    // The rate published this frame is the last frame's.
    EXPECT_GT(drive.L_Speed_Rate, 0.0f);
    // Speeding up at 0.25 per second adds 0.0025 a frame: 200 frames give 0.5 and 400 give 1.
    scene.Frames(200, dt);
    EXPECT_FALSE(drive.Is_Forward_L);
    EXPECT_FALSE(drive.Is_Forward_R);
    EXPECT_NEAR(drive.leftBackwardRate, 0.5f, 0.01f);
    EXPECT_NEAR(drive.rightBackwardRate, 0.5f, 0.01f);
    scene.Frames(200, dt);
    EXPECT_NEAR(drive.leftBackwardRate, 1.0f, 1e-4f);
    // Two spare frames absorb rounding in the sum and let the full rate reach L_Speed_Rate, which
    // trails by a frame.
    scene.Frames(2, dt);
    EXPECT_EQ(drive.leftBackwardRate, 1.0f);
    EXPECT_EQ(drive.rightBackwardRate, 1.0f);
    EXPECT_EQ(drive.L_Speed_Rate, 1.0f);
}

TEST_F(DriveControlTest, StraightDemandsEvenTheSidesOutAfterATurn) {
    Drive_Control_CS& drive = Make({.player = false, .drive = R"(, "Acceleration_Flag": true)"});
    drive.Is_Forward_L = drive.Is_Forward_R = true;
    drive.leftForwardRate = 0.2f;
    drive.rightForwardRate = 0.8f;
    drive.L_Input_Rate = -1.0f;
    drive.R_Input_Rate = 1.0f;
    scene.Frames(1, 0.01f);
    // Both ramped a step, then averaged.
    EXPECT_FLOAT_EQ(drive.leftForwardRate, drive.rightForwardRate);
    // 0.2 and 0.8 each gain 0.25 * 0.01 = 0.0025, and the mean of 0.2025 and 0.8025 is 0.5025.
    EXPECT_NEAR(drive.leftForwardRate, 0.5025f, 1e-4f);
}

// A stored upgrade level with the top speed and the seconds from rest to full rate it must give.
struct UpgradeCase {
    int level;
    float maxSpeed;
    float accelerationTime;
};

class EngineUpgradeTest : public ::testing::TestWithParam<UpgradeCase> {};

TEST_P(EngineUpgradeTest, RaisesTheTopSpeedAndShortensTheRamp) {
    const UpgradeCase& c = GetParam();
    LogCapture log;
    VehicleWorld scene;
    // The level is stored under the selected tank's id, and both are in place before the tank is
    // built and runs its first frame.
    PassID::instance->selectTankId = 7;
    scene.prefs.SetInt("SpeedLevel7", c.level);
    scene.prefs.SetInt("SpeedLevel0", 5);  // another tank's level counts for nothing
    engine::GameObject& tank = scene.MakeSmallTank({.drive = R"(, "Acceleration_Flag": true)"});
    scene.Frames(1);
    const Drive_Control_CS& drive = OnBody<Drive_Control_CS>(tank);
    EXPECT_FLOAT_EQ(drive.maxSpeed, c.maxSpeed);
    EXPECT_FLOAT_EQ(drive.accelerationTime, c.accelerationTime);
    EXPECT_FLOAT_EQ(drive.acceleRate, 1.0f / c.accelerationTime);
    // Wheels read the raised top speed: the cap at full rate is its speed over their radius.
    const auto& wheel =
        vehicle_scenes::At<Halvard::Gearwork::Drive_Wheel_CS>(tank, "MainBody/RoadWheels/Wheel_L0");
    // With a wheel radius of 0.4, level 0 gives 8 / 0.4 = 20 and level 5 gives 27.5.
    EXPECT_FLOAT_EQ(wheel.maxAngVelocity, c.maxSpeed / 0.4f);
}

// GoogleTest needs unique names within a suite, so no two cases may share a level.
std::string LevelName(const ::testing::TestParamInfo<UpgradeCase>& info) {
    return "Level" + std::to_string(info.param.level);
}

// Each level adds 0.6 to the top speed and takes 0.5 s off the ramp, down to a floor of 2 s: level
// 5 has the same time as level 4.
INSTANTIATE_TEST_SUITE_P(Levels, EngineUpgradeTest,
                         ::testing::Values(UpgradeCase{0, 8.0f, 4.0f}, UpgradeCase{1, 8.6f, 3.5f},
                                           UpgradeCase{2, 9.2f, 3.0f}, UpgradeCase{3, 9.8f, 2.5f},
                                           UpgradeCase{4, 10.4f, 2.0f},
                                           UpgradeCase{5, 11.0f, 2.0f}),
                         LevelName);

// The tank runs one frame as a player's to pick up the upgrade, then stops reading input. At 1/2
// per second each 0.01 s frame adds 0.005, so 100 frames give 0.5 and 200 give 1. It starts at
// rest, so no forward rate has to run down first.
TEST(EngineUpgradeRampTest, AtLevelFourTheReverseRampTakesTwoSeconds) {
    LogCapture log;
    VehicleWorld scene;
    scene.prefs.SetInt("SpeedLevel0", 4);
    engine::GameObject& tank = scene.MakeSmallTank({.drive = R"(, "Acceleration_Flag": true)"});
    scene.Frames(1);
    Drive_Control_CS& drive = OnBody<Drive_Control_CS>(tank);
    drive.isPlayer = false;  // the test sets the demands
    drive.L_Input_Rate = 1.0f;
    drive.R_Input_Rate = -1.0f;
    scene.Frames(100, 0.01f);
    EXPECT_NEAR(drive.leftBackwardRate, 0.5f, 0.01f);
    scene.Frames(100, 0.01f);
    EXPECT_NEAR(drive.leftBackwardRate, 1.0f, 1e-4f);
}

// Steps of 1/64 s so that the counted time is exact: the brake needs strictly more than its
// lag of 4/64 s.
class ParkingBrakeTest : public DriveControlTest {
  protected:
    // Make's own frame may already have counted lag or engaged the brake, so the count, the flag
    // and the constraints are put back afterwards and each test starts from zero.
    void SetUp() override {
        scene.world->time().SetFixedDeltaTime(1.0f / 64.0f);
        drive =
            &Make({.player = false, .drive = R"(, "ParkingBrake_Lag": 0.0625)", .floating = true});
        body = &OnBody<engine::Rigidbody>(*tank);
        drive->lagCount = 0.0f;
        drive->Parking_Brake = false;
        body->SetConstraints(engine::RigidbodyConstraints::None);
    }
    // Frame time equals the fixed step, so each frame advances physics by one step and the count
    // by at most 1/64.
    void Steps(int n) { scene.Frames(n, 1.0f / 64.0f); }

    Drive_Control_CS* drive = nullptr;
    engine::Rigidbody* body = nullptr;
};

TEST_F(ParkingBrakeTest, EngagesOnlyWhenTheCountIsStrictlyBeyondTheLag) {
    // Four steps count exactly 4/64 = 0.0625, equal to the lag and not yet enough; the fifth makes
    // 5/64.
    Steps(4);
    EXPECT_EQ(drive->lagCount, 0.0625f);
    EXPECT_FALSE(drive->Parking_Brake);
    Steps(1);
    EXPECT_TRUE(drive->Parking_Brake);
    EXPECT_EQ(static_cast<int>(body->constraints()), 42);  // X, Z and the turn about Y
}

TEST_F(ParkingBrakeTest, BriefMotionPausesTheCountAndAPushReleasesTheBrake) {
    Steps(2);
    EXPECT_EQ(drive->lagCount, 2.0f / 64.0f);
    // At 0.6 the body is too fast to count as standing, but the 2/64 already counted is kept.
    body->SetVelocity({0.0f, 0.0f, 0.6f});
    Steps(1);
    EXPECT_EQ(drive->lagCount, 2.0f / 64.0f);
    body->SetVelocity(glm::vec3(0.0f));
    Steps(1);
    EXPECT_EQ(drive->lagCount, 3.0f / 64.0f);
    Steps(2);
    ASSERT_TRUE(drive->Parking_Brake);
    // Pushed faster than the brake's speed, it lets go and starts counting afresh.
    body->SetAngularVelocity({0.0f, 0.7f, 0.0f});
    Steps(1);
    EXPECT_FALSE(drive->Parking_Brake);
    EXPECT_EQ(drive->lagCount, 0.0f);
    EXPECT_EQ(body->constraints(), engine::RigidbodyConstraints::None);
}

TEST_F(DriveControlTest, DriveInputReleasesTheBrakeAndAnIdleTankOfNoPlayerParks) {
    scene.Ground();
    Drive_Control_CS& enemy = Make({.player = false});
    scene.Frames(60);
    EXPECT_TRUE(enemy.Stop_Flag);
    EXPECT_TRUE(enemy.Parking_Brake);
    engine::GameObject& other = scene.MakeSmallTank({}, {10.0f, 0.0f, 0.0f});
    scene.Frames(60);
    Drive_Control_CS& player = OnBody<Drive_Control_CS>(other);
    ASSERT_TRUE(player.Parking_Brake);
    scene.Keys({Key::W}, true);
    // The frame takes in the key; the step after it lets the brake act on a demand that is already
    // set.
    scene.Frames(1);
    scene.Steps(1);
    EXPECT_FALSE(player.Parking_Brake);
    EXPECT_EQ(player.lagCount, 0.0f);
}

}  // namespace
