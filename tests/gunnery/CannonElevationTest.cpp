/*
 * Checks how a gun finds and reaches its elevation, from the bare ballistic formula up to the
 * motor that turns the gun. The formula is tested alone against known angles; the other tests
 * build a gun tank, hand the turret a target point and step the world until the gun settles. Gun
 * angles are engine pitches, so up is negative, and expected elevations are compared with the sign
 * turned. A target or mode written to the turret is followed by Switch_Mode.
 */
#include "LogCapture.h"
#include "gunnery/GunneryScenes.h"

#include "gunnery/Gun_Math.h"
#include "platform/core/MathUtil.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace gunnery_scenes;
namespace gun_math = Halvard::Gearwork::gun_math;

namespace {

TEST(BallisticAngle, LowAndHighCoursesAndTheFallbackForPointsOutOfReach) {
    struct Case {
        const char* name;
        float distance, height, speed;
        bool upper;
        float expected;
    };
    // On level ground sin(2a) = g * d / v^2 = 9.81 * 500 / 62500 = 0.078, so a is about 2.25
    // degrees, or 90 minus that on the high course. The longest level reach at 250 is 62500 /
    // 9.81, about 6370, so 20000 has no solution and gives 45.
    const Case cases[] = {
        {"500 level, low course", 500.0f, 0.0f, 250.0f, false, 2.2535f},
        {"500 level, high course", 500.0f, 0.0f, 250.0f, true, 87.7465f},
        {"a point 100 above, low course", 500.0f, 100.0f, 250.0f, false, 13.6f},
        {"out of reach", 20000.0f, 0.0f, 250.0f, false, 45.0f},
        {"no horizontal distance", 0.0f, 10.0f, 250.0f, false, 45.0f},
        {"no muzzle speed", 500.0f, 0.0f, 0.0f, false, 45.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float angle =
            gun_math::BallisticAngle(c.distance, c.height, c.speed, -9.81f, c.upper);
        EXPECT_NEAR(angle, c.expected, 0.05f);
        // 45 marks the fallback rows, which have no course through the point to verify.
        if (c.expected != 45.0f) {
            // Flown without drag from the muzzle, the shell passes through the point.
            const float r = angle * engine::math::kDeg2Rad;
            const float t = c.distance / (c.speed * std::cos(r));
            EXPECT_NEAR(c.speed * std::sin(r) * t - 0.5f * 9.81f * t * t, c.height, 0.5f);
        }
    }
}

// A locked gun on a tank that reads no input, its turret already facing +Z.
class ElevationTest : public ::testing::Test {
  protected:
    // The fields are pasted into the gun's JSON after its type, so a non-empty string must begin
    // with a comma. The returned pointers are good only while the fixture's scene lives.
    Gun Make(const std::string& cannonFields, const std::string& gunRotation = "[0, 0, 0]") {
        GunSpec setup;
        setup.player = false;
        setup.cannon = cannonFields;
        setup.gunRotation = gunRotation;
        return Gun(scene.MakeGun(setup));
    }
    // The turret locks a fixed point `ahead` units in front of the gun pivot, `up` above it.
    static void Lock(Gun& gun, float ahead, float up) {
        // The offset is along the world axes, whatever way the hull or gun points.
        gun.turret->Target_Pos = gun.cannon->transform().position() + glm::vec3(0.0f, up, ahead);
        gun.turret->mode = 2;
        gun.turret->Switch_Mode();
    }

    LogCapture log;
    GunWorld scene;
};

TEST_F(ElevationTest, ALockedGunSettlesOnTheBallisticAngleWithinItsBounds) {
    struct Case {
        const char* name;
        std::string fields;
        float ahead, hullPitch;  // hull pitch: engine pitch, negative is nose up
        float elevation;         // expected, degrees above the turret base
        bool pressed;            // held against the upper bound
    };
    // Elevation is measured from the turret base but the ballistic angle from the horizon: on a
    // hull 10 nose up, 45 becomes 35. The row without Max_Elevation stops at the default bound of
    // 13.
    const Case cases[] = {
        {"low course", R"(, "Max_Elevation": 20, "Speed_Mag": 20)", 500.0f, 0.0f, 2.2535f, false},
        {"high course", R"(, "Max_Elevation": 90, "Speed_Mag": 40, "Upper_Course": true)", 500.0f,
         0.0f, 87.7465f, false},
        {"out of reach", R"(, "Max_Elevation": 60, "Speed_Mag": 20)", 30000.0f, 0.0f, 45.0f, false},
        {"out of reach on a hull 10 nose up", R"(, "Max_Elevation": 60, "Speed_Mag": 20)", 30000.0f,
         -10.0f, 35.0f, false},
        {"out of reach past the bound", R"(, "Speed_Mag": 20)", 30000.0f, 0.0f, 13.0f, true},
        {"without the ballistic choice: line of sight",
         R"(, "Auto_Angle_Flag": false, "Max_Elevation": 20, "Speed_Mag": 20)", 500.0f, 0.0f, 0.0f,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each row, so no angle or rate carries over from the row before.
        GunWorld local;
        GunSpec setup;
        setup.player = false;
        setup.cannon = c.fields;
        Gun gun(local.MakeGun(setup));
        // Pitching the hull moves the gun pivot, so this comes before the target is placed
        // relative to it.
        gun.body->transform().SetRotation(engine::math::Euler({c.hullPitch, 0.0f, 0.0f}));
        gun.turret->Target_Pos =
            gun.cannon->transform().position() + glm::vec3(0.0f, 0.0f, c.ahead);
        gun.turret->mode = 2;
        gun.turret->Switch_Mode();
        // Only the row that turns the flag off names it, so finding the name means false is
        // expected.
        EXPECT_EQ(gun.cannon->isAutoAngle, c.fields.find("Auto_Angle_Flag") == std::string::npos);
        local.Seconds(6.0f);
        EXPECT_NEAR(-gun.cannon->angX, c.elevation, 0.02f);
        EXPECT_NEAR(engine::math::WrapAngle180(gun.cannon->transform().localEulerAngles().x),
                    -c.elevation, 0.02f);
        if (c.pressed) {
            // The motor keeps pushing up against the bound: the rate is not zeroed.
            EXPECT_LT(gun.cannon->Current_Rate, -0.5f);
        } else {
            EXPECT_NEAR(gun.cannon->Current_Rate, 0.0f, 1e-2f);
        }
        EXPECT_TRUE(gun.cannon->Is_Moving);  // tracking keeps it moving, on target too
    }
}

TEST_F(ElevationTest, AGunPitchedSlightlyUpReadsFrom0To360AndStillGoesHomeToPitchZero) {
    Gun gun = Make(R"(, "Speed_Mag": 5)", "[358, 0, 0]");
    EXPECT_NEAR(gun.cannon->angX, 358.0f, 1e-3f);
    // The bounds are counted from the starting pitch: 358 - 13 = 345 up and 358 + 7 = 365 down.
    // The upper bound is therefore the smaller number.
    EXPECT_NEAR(gun.cannon->Max_Elevation, 345.0f, 1e-3f);
    EXPECT_NEAR(gun.cannon->Max_Depression, 365.0f, 1e-3f);
    Lock(gun, 500.0f, 200.0f);  // 21.8 degrees up by line of sight, past the bound at 13 up
    gun.cannon->Start_Tracking(false);
    scene.Seconds(5.0f);
    EXPECT_NEAR(gun.cannon->angX, 345.0f, 1e-3f);
    // Mode 0 drops the target and sends the gun home; unlike tracking, that motion ends and clears
    // Is_Moving.
    gun.turret->mode = 0;
    gun.turret->Switch_Mode();
    scene.Seconds(5.0f);
    EXPECT_FALSE(gun.cannon->Is_Moving);
    // Pitch zero is 360 here, not 0, because the angle stays on the same unwrapped scale as its
    // bounds of 345 to 365.
    EXPECT_NEAR(gun.cannon->angX, 360.0f, 0.01f);
    EXPECT_NEAR(engine::math::WrapAngle180(gun.cannon->transform().localEulerAngles().x), 0.0f,
                0.01f);
}

TEST_F(ElevationTest, WithTheDefaultsTheGunReachesFullRateInATenthOfASecond) {
    Gun gun = Make("");
    Lock(gun, 20.0f, 15.0f);  // far above the gun: full rate up
    gun.cannon->Start_Tracking(false);
    // The rate grows by 0.2 in each 0.02 s step, so five steps reach full rate; the sixth value
    // shows that it is held at 1.
    const float expected[] = {-0.2f, -0.4f, -0.6f, -0.8f, -1.0f, -1.0f};
    for (const float rate : expected) {
        scene.Steps(1);
        EXPECT_NEAR(gun.cannon->Current_Rate, rate, 1e-4f);
    }
    // 5 degrees a second at full rate.
    const float before = gun.cannon->angX;
    // Ten steps are 0.2 s, which at 5 degrees a second is one degree. The gun is still well short
    // of its bound at 13, so nothing slows it.
    scene.Steps(10);
    EXPECT_NEAR(gun.cannon->angX - before, -1.0f, 1e-3f);
}

TEST_F(ElevationTest, TheFineAdjustmentAddsToTheElevationError) {
    Gun gun = Make(R"(, "Speed_Mag": 20)");
    Lock(gun, 40.0f, 0.0f);
    // False selects the line of sight. At a muzzle speed of 250 the ballistic angle for 40 units
    // would be about 0.18 degrees, outside the tolerance below.
    gun.cannon->Start_Tracking(false);
    scene.Seconds(2.0f);
    EXPECT_NEAR(gun.cannon->angX, 0.0f, 0.02f);
    // Changed while the gun is tracking, with no new lock: the motor picks up the new error by
    // itself and settles again, with up as negative pitch.
    gun.turret->Adjust_Ang.y = 4.0f;  // four degrees higher
    scene.Seconds(2.0f);
    EXPECT_NEAR(gun.cannon->angX, -4.0f, 0.02f);
}

}  // namespace
