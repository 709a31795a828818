// The steered wheel's knuckle, the stabilizer and the wheel's growth at the start: on small
// tanks built here and on the game's wheeled vehicle.

#include "LogCapture.h"
#include "VehicleScenes.h"

#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using engine::Key;
using Halvard::Gearwork::Drive_Control_CS;
using Halvard::Gearwork::Stabilizer_CS;
using Halvard::Gearwork::Steer_Wheel_CS;
using Halvard::Gearwork::Wheel_Resize_CS;
using vehicle_scenes::At;
using vehicle_scenes::OnBody;
using vehicle_scenes::SmallTank;
using vehicle_scenes::VehicleWorld;

// A knuckle hinged to a small tank's hull, about the hull's vertical.
class SteerWheelTest : public ::testing::Test {
  protected:
    // Adds the knuckle to a finished tank as a sibling of its road wheels. The hull floats without
    // gravity, so the angles the tests read come from steering and the spring, not from ground
    // contact.
    void SetUp() override {
        tank = &scene.MakeSmallTank({.floating = true});
        engine::GameObject& knuckle = scene.world->CreateObject(
            "Steer", &tank->transform().Find("MainBody/RoadWheels")->gameObject().transform());
        // Kept inactive while its parts are added, so that they wake together with the hinge
        // already set up. The steering takes its spring values from that hinge: the first test
        // finds 50000 in jointSpring.
        knuckle.SetActive(false);
        knuckle.SetLayer(9);
        auto* body = knuckle.AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        knuckle.AddComponent<engine::SphereCollider>()->SetRadius(0.15f);
        hinge = knuckle.AddComponent<engine::HingeJoint>();
        hinge->SetConnectedBody(&OnBody<engine::Rigidbody>(*tank));
        // The wheel group is turned 90 degrees about Z, so the knuckle's local X is the hull's up
        // direction.
        hinge->SetAxis({1.0f, 0.0f, 0.0f});
        hinge->SetUseSpring(true);
        hinge->SetSpring({50000.0f, 2000.0f, 0.0f});
        steer = knuckle.AddComponent<Steer_Wheel_CS>();
        knuckle.SetActive(true);
        // One frame lets the new components start; the tests rely on the links to the hinge and
        // the drive being there from then on.
        scene.Frames(1);
        drive = &OnBody<Drive_Control_CS>(*tank);
    }
    // Declared before the scene, so it is constructed first and outlives the scene's teardown.
    LogCapture log;
    VehicleWorld scene;
    // These pointers refer to objects living in the scene and are filled by SetUp; the fixture
    // does not delete them.
    engine::GameObject* tank = nullptr;
    engine::HingeJoint* hinge = nullptr;
    Steer_Wheel_CS* steer = nullptr;
    Drive_Control_CS* drive = nullptr;
};

TEST_F(SteerWheelTest, OnThePlayersTankTheKnuckleFollowsTheSteeringInput) {
    EXPECT_EQ(steer->jointSpring.spring, 50000.0f);
    EXPECT_TRUE(steer->isCurrent);
    EXPECT_EQ(steer->driveControlScript.get(), drive);
    scene.Keys({Key::W, Key::D}, true);
    scene.Frames(30);  // half a second at 45 degrees a second
    EXPECT_EQ(steer->horizontal, 1.0f);
    // 30 frames of 1/60 s at 45 degrees a second give 22.5; the tolerance is about one frame's
    // turn, 0.75 degrees.
    EXPECT_NEAR(steer->currentAng, 22.5f, 0.8f);
    // The steering moves the knuckle through the spring's target and leaves its stiffness alone.
    EXPECT_EQ(hinge->spring().targetPosition, steer->currentAng);
    EXPECT_EQ(hinge->spring().spring, 50000.0f);
    scene.Frames(30);
    // A full second would give 45 degrees, but the angle stops at its limit, exactly 35.
    EXPECT_EQ(steer->currentAng, 35.0f);
    // The spring turns the knuckle right: its forward swings toward the hull's right.
    scene.Steps(25);
    const engine::Transform& hull = tank->transform().Find("MainBody")->gameObject().transform();
    // Measured in the hull's frame, because the floating hull may itself turn in reaction. A
    // positive atan2 of x over z is a turn to the right.
    const glm::vec3 heading = hull.InverseTransformDirection(steer->transform().forward());
    EXPECT_NEAR(std::atan2(heading.x, heading.z) * engine::math::kRad2Deg, 35.0f, 1.0f);
    // With no drive input at all it holds its angle.
    scene.Keys({Key::W, Key::D}, false);
    scene.Frames(30);
    EXPECT_TRUE(drive->Stop_Flag);
    EXPECT_EQ(steer->currentAng, 35.0f);
    // Driving straight brings it back.
    scene.Keys({Key::W}, true);
    // The way back takes 35 / 45, about 0.78 seconds, so 60 frames are enough and the angle must
    // then rest at exactly 0.
    scene.Frames(60);
    EXPECT_EQ(steer->currentAng, 0.0f);
}

// The angle must take the short way, +45 degrees, and not run 315 degrees back down.
TEST_F(SteerWheelTest, FromThreeHundredFiftyToThirtyFiveItTurnsOnThroughThreeSixty) {
    steer->currentAng = 350.0f;
    scene.Keys({Key::D}, true);
    float last = steer->currentAng;
    for (int frame = 0; frame < 45; ++frame) {
        scene.Frames(1);
        // DeltaAngle gives the signed short difference, so the jump from just under 360 to just
        // over 0 still counts as a small step forward. A single step backwards fails and names its
        // frame.
        EXPECT_GE(engine::math::DeltaAngle(last, steer->currentAng), 0.0f) << frame;
        last = steer->currentAng;
    }
    // A 45-degree way at 45 degrees a second: there by the end of the second, not before.
    EXPECT_GT(std::fabs(engine::math::DeltaAngle(steer->currentAng, 35.0f)), 0.5f);
    // At 0.75 degrees a frame the 45 frames cover 33.75 and leave 11.25. These 16 bring the total
    // to 61, one more than the 60 needed.
    scene.Frames(16);
    EXPECT_NEAR(engine::math::DeltaAngle(steer->currentAng, 35.0f), 0.0f, 1e-3f);
}

TEST_F(SteerWheelTest, PausedItStopsAndABrokenBodyRemovesIt) {
    steer->Pause(true);
    EXPECT_FALSE(steer->enabled());
    // The key stays down across the pause: the angle holds at 0 while paused, then grows from the
    // same held key once resumed.
    scene.Keys({Key::D}, true);
    scene.Frames(20);
    EXPECT_EQ(steer->currentAng, 0.0f);
    steer->Pause(false);
    scene.Frames(20);
    EXPECT_GT(steer->currentAng, 0.0f);
    steer->MainBodyBroken_Linkage();
    // The removal is looked for after a frame has run, and through the object's path, since the
    // steer pointer must not be used any more.
    scene.Frames(1);
    EXPECT_EQ(tank->transform()
                  .Find("MainBody/RoadWheels/Steer")
                  ->gameObject()
                  .GetComponent<Steer_Wheel_CS>(),
              nullptr);
}

// Calls each input method directly and reads the horizontal value it leaves behind. With isCurrent
// off, the component's own update should not overwrite that value between calls.
TEST_F(SteerWheelTest, TheInputModesSteerFromTheirOwnInputs) {
    steer->isCurrent = false;  // the modes alone
    drive->isPlayer = false;
    drive->Stop_Flag = false;
    scene.Keys({Key::C}, true);
    // Keys are only queued by the helper; a frame has to pass before an input method can see them.
    scene.Frames(1);
    steer->KeyBoard_Input();
    EXPECT_EQ(steer->horizontal, 1.0f);
    scene.Keys({Key::C}, false);
    scene.Keys({Key::A}, true);
    scene.Frames(1);
    steer->currentAng = 0.0f;
    // The same call also advances the angle, which is why it was reset to 0 just before: any
    // negative value must come from here.
    steer->Mouse_Input();
    EXPECT_EQ(steer->horizontal, -1.0f);
    EXPECT_LT(steer->currentAng, 0.0f);
    scene.Keys({Key::A}, false);
    scene.Frames(1);
    scene.input->SetVirtualAxis("Horizontal", 0.5f);
    steer->KeyBoard_Input();  // neither "z" nor "c": the axis
    EXPECT_EQ(steer->horizontal, 0.5f);
    scene.input->SetVirtualAxis("R_Trigger", 0.8f);
    steer->Trigger_Input();
    EXPECT_FLOAT_EQ(steer->horizontal, -0.8f);
}

TEST(WheeledVehicleTest, TheLynxSteersItsFrontAxlesAndTurnsTheWayItIsSteered) {
    LogCapture log;
    VehicleWorld scene;
    scene.Ground();
    engine::GameObject& lynx = scene.PlayerTank("PlayerTank02", {0.0f, 0.8f, 0.0f}, 0.0f);
    // Gives the vehicle a second to settle on its wheels before it is driven.
    scene.Seconds(1.0f);
    std::vector<Steer_Wheel_CS*> knuckles;
    lynx.GetComponentsInChildren(knuckles);
    // Fatal on purpose: with an empty list the loops below would pass without checking anything.
    ASSERT_EQ(knuckles.size(), 4u);
    for (Steer_Wheel_CS* k : knuckles) {
        EXPECT_TRUE(k->isCurrent);
    }
    const engine::Transform& hull = lynx.transform().Find("MainBody")->gameObject().transform();
    scene.Keys({Key::W}, true);
    scene.Seconds(2.0f);
    // The heading is taken after two seconds of straight driving, so drift up to this point does
    // not count as steering.
    const float straight = hull.eulerAngles().y;
    scene.Keys({Key::D}, true);
    scene.Seconds(1.5f);
    for (Steer_Wheel_CS* k : knuckles) {
        EXPECT_GT(k->currentAng, 10.0f);
        // The line above checks the angle asked for; this one checks that the physical joint has
        // really followed it.
        EXPECT_GT(k->thisHingeJoint->angle(), 5.0f) << k->gameObject().name();
    }
    EXPECT_GT(engine::math::DeltaAngle(straight, hull.eulerAngles().y), 20.0f);
}

TEST(StabilizerTest, PinsTheWheelToItsSideAndItsTiltButKeepsItsSpin) {
    LogCapture log;
    VehicleWorld scene;
    engine::GameObject& tank = scene.MakeSmallTank({.floating = true});
    scene.Frames(1);
    const Stabilizer_CS& left = At<Stabilizer_CS>(tank, "MainBody/RoadWheels/Wheel_L0");
    // Wheel_L0 is built at local Y 1.4, the left side: direction 0, with that Y kept as its
    // position to hold.
    EXPECT_EQ(left.direction, 0);
    EXPECT_FLOAT_EQ(left.initialPosY, 1.4f);
    // A free wheel (no hinge) on a fixed group, knocked out along its axle and tilted, spun.
    engine::GameObject& group = scene.world->CreateObject("Group");
    group.transform().SetPositionAndRotation({50.0f, 10.0f, 0.0f},
                                             engine::math::Euler({0.0f, 30.0f, 90.0f}));
    engine::GameObject& wheel = scene.world->CreateObject("Wheel", &group.transform());
    // Inactive until posed, so the stabilizer records the intended side and tilt: Y -1.4 and Z
    // 180, checked below as direction 1 and angles.
    wheel.SetActive(false);
    wheel.transform().SetLocalPositionAndRotation({0.2f, -1.4f, 0.5f},
                                                  engine::math::Euler({0, 0, 180}));
    auto* body = wheel.AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    wheel.AddComponent<engine::SphereCollider>();
    auto* stabilizer = wheel.AddComponent<Stabilizer_CS>();
    wheel.SetActive(true);
    scene.Steps(1);
    EXPECT_EQ(stabilizer->direction, 1);
    EXPECT_NEAR(glm::distance(stabilizer->angles, glm::vec3(0.0f, 0.0f, 180.0f)), 0.0f, 1e-3f);
    // Switched off so that the displaced pose can get through a physics step uncorrected.
    stabilizer->SetEnabled(false);
    const engine::Transform& g = group.transform();
    // The body takes world coordinates while the checks are in the group's frame, hence the
    // conversion through the moved and turned group.
    body->SetPosition(g.TransformPoint({0.4f, -1.7f, 0.9f}));
    body->SetRotation(g.rotation() * engine::math::Euler({12.0f, 40.0f, 170.0f}));
    scene.Steps(1);
    // Proves the knock reached the transform; otherwise the pinning check below could pass with
    // nothing to correct.
    ASSERT_NEAR(wheel.transform().localPosition().y, -1.7f, 1e-4f);
    stabilizer->SetEnabled(true);
    // A single step must undo the whole error: Y from -1.7 to -1.4, tilt X from 12 to 0 and Z from
    // 170 to 180.
    scene.Steps(1);
    const glm::vec3 p = wheel.transform().localPosition();
    EXPECT_NEAR(p.y, -1.4f, 1e-4f);
    EXPECT_NEAR(p.x, 0.4f, 1e-4f);  // the plane of its side is free
    EXPECT_NEAR(p.z, 0.9f, 1e-4f);
    const glm::vec3 angles = wheel.transform().localEulerAngles();
    EXPECT_NEAR(engine::math::DeltaAngle(angles.x, 0.0f), 0.0f, 0.01f);
    EXPECT_NEAR(engine::math::DeltaAngle(angles.z, 180.0f), 0.0f, 0.01f);
    EXPECT_NEAR(engine::math::DeltaAngle(angles.y, 40.0f), 0.0f, 1.0f);
    // A broken track lets go of the wheels of its side only; a broken body of all.
    stabilizer->TrackBroken_Linkage(0);
    scene.Frames(1);
    EXPECT_NE(wheel.GetComponent<Stabilizer_CS>(), nullptr);
    stabilizer->TrackBroken_Linkage(1);
    At<Stabilizer_CS>(tank, "MainBody/RoadWheels/Wheel_L0").MainBodyBroken_Linkage();
    scene.Frames(1);
    EXPECT_EQ(wheel.GetComponent<Stabilizer_CS>(), nullptr);
    EXPECT_EQ(tank.transform()
                  .Find("MainBody/RoadWheels/Wheel_L0")
                  ->gameObject()
                  .GetComponent<Stabilizer_CS>(),
              nullptr);
}

TEST(WheelResizeTest, AWheelGrowsBySteadyStepsToItsFullSizeWithItsCollider) {
    LogCapture log;
    VehicleWorld scene;
    engine::GameObject& tank = scene.MakeSmallTank({.resize = true, .floating = true});
    engine::GameObject& wheel = tank.transform().Find("MainBody/RoadWheels/Wheel_L0")->gameObject();
    // Half size already applies before the first frame.
    EXPECT_FLOAT_EQ(wheel.transform().localScale().x, 0.5f);
    std::vector<float> scales;
    // Ten frames cover the growth from 0.5 in steps of 0.05; the two extra ones show that it has
    // stopped.
    for (int frame = 0; frame < 12; ++frame) {
        scene.Frames(1);
        scales.push_back(wheel.transform().localScale().x);
    }
    for (int k = 0; k < 9; ++k) {
        EXPECT_NEAR(scales[static_cast<size_t>(k)], 0.55f + 0.05f * static_cast<float>(k), 1e-5f);
    }
    // The sum passes 1 in the tenth frame, just above it in single precision; that is final.
    EXPECT_GE(scales[9], 1.0f);
    EXPECT_LT(scales[9], 1.0f + 1e-5f);
    EXPECT_EQ(scales[11], scales[9]);
    EXPECT_EQ(wheel.GetComponent<Wheel_Resize_CS>(), nullptr);
    // The sphere was rebuilt at the full size: the wheel's box spans its whole radius.
    scene.Steps(1);
    // Extents are half sizes, so a 0.4 sphere gives 0.4; a collider left at the starting scale
    // would give 0.2.
    const engine::Bounds box = wheel.GetComponent<engine::SphereCollider>()->bounds();
    EXPECT_NEAR(box.extents.y, 0.4f, 0.01f);
}

TEST(WheelResizeTest, ALargerStartShrinksDownToFullSize) {
    LogCapture log;
    VehicleWorld scene;
    engine::GameObject& tank = scene.MakeSmallTank({.resize = true, .floating = true});
    engine::GameObject& wheel = tank.transform().Find("MainBody/RoadWheels/Wheel_R1")->gameObject();
    auto* resize = wheel.GetComponent<Wheel_Resize_CS>();
    // Changed before the first frame, in time for the run to begin at 1.2.
    resize->ScaleDown_Size = 1.2f;
    resize->isSmall = false;
    scene.Frames(3);
    // Three steps of 0.05 down from 1.2 give 1.05; the fourth reaches 1.
    EXPECT_NEAR(wheel.transform().localScale().x, 1.05f, 1e-5f);
    scene.Frames(1);
    EXPECT_LE(wheel.transform().localScale().x, 1.0f + 1e-5f);
    // Rounding may leave the sum slightly to either side of 1, but one step too many would land
    // near 0.95 and fail here.
    EXPECT_GT(wheel.transform().localScale().x, 0.99f);
    resize = wheel.GetComponent<Wheel_Resize_CS>();
    scene.Frames(1);
    EXPECT_EQ(wheel.GetComponent<Wheel_Resize_CS>(), nullptr);
    (void)resize;
}

}  // namespace
