#include "LogCapture.h"
#include "gunnery/GunneryScenes.h"

#include "gunnery/Gun_Math.h"
#include "platform/core/MathUtil.h"
#include "platform/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace gunnery_scenes;
namespace gun_math = Halvard::Gearwork::gun_math;

namespace {

// A point at a heading (degrees, positive right) and distance from the hull's turret ring.
glm::vec3 AtHeading(float heading, float distance, float height = 2.5f) {
    const float r = heading * engine::math::kDeg2Rad;
    return {distance * std::sin(r), height, distance * std::cos(r)};
}

TEST(GunMath, ShortestDifferenceWrapsIntoTheHalfOpenHalfTurn) {
    struct Case {
        float from, to, expected;
    };
    const Case cases[] = {{170, -170, 20}, {-170, 170, -20}, {0, 180, 180}, {0, -180, 180},
                          {10, 370, 0},    {358, 0, 2},      {350, 10, 20}, {0, 190, -170},
                          {720, 0, 0},     {0.5f, 0, -0.5f}, {-540, 0, 180}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        EXPECT_NEAR(gun_math::ShortestDifference(c.from, c.to), c.expected, 1e-4f);
    }
}

// The turret of a tank that reads no input, tracking a fixed point.
class TraverseTest : public ::testing::Test {
  protected:
    Gun Make(const std::string& turretFields, const std::string& rotation = "[0, 0, 0]") {
        GunSpec setup;
        setup.player = false;
        setup.turret = turretFields;
        setup.turretRotation = rotation;
        return Gun(scene.MakeGun(setup));
    }
    static void Track(Gun& gun, const glm::vec3& point) {
        gun.turret->Target_Pos = point;
        gun.turret->mode = 2;
        gun.turret->Switch_Mode();
    }
    static float Yaw(const Gun& gun) { return gun.turret->transform().localEulerAngles().y; }

    LogCapture log;
    GunWorld scene;
};

TEST_F(TraverseTest, WithoutLimitsATargetBehindIsReachedAlongTheShorterArcAcrossHalfATurn) {
    // From yaw 170 to a target at heading -170: 20 degrees to the right, through 180.
    Gun gun = Make(R"(, "Speed_Mag": 30)", "[0, 170, 0]");
    Track(gun, AtHeading(-170.0f, 60.0f));
    float last = gun.turret->angY;
    for (int step = 0; step < 100; ++step) {
        scene.Steps(1);
        ASSERT_GE(gun.turret->angY, last - 1e-4f) << "step " << step;  // never turns left
        last = gun.turret->angY;
    }
    EXPECT_NEAR(gun.turret->angY, 190.0f, 0.05f);
    EXPECT_NEAR(Yaw(gun), 190.0f, 0.05f);
    EXPECT_TRUE(gun.turret->OpenFire_Flag);
}

TEST_F(TraverseTest, WithLimitsTheErrorIsThePlainDifferenceAndATargetOutsideStopsAtTheLimit) {
    struct Case {
        const char* name;
        float startYaw, heading, limit, expected;
    };
    const Case cases[] = {
        // 170 to -170 inside limits of ±175 about 0: left the long way, through 0.
        {"long way inside the limits", 170.0f, -170.0f, 175.0f, -170.0f},
        // Targets beyond ±90 about 0: stop at the limit on the target's side.
        {"beyond the right limit", 0.0f, 150.0f, 90.0f, 90.0f},
        {"beyond the left limit", 0.0f, -150.0f, 90.0f, -90.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GunWorld local;
        GunSpec setup;
        setup.player = false;
        // The limits are centred on the start-up yaw: given about 0 here.
        const float right = c.limit - c.startYaw;
        const float left = c.limit + c.startYaw;
        setup.turret = R"(, "Limit_Flag": true, "Speed_Mag": 60, "Max_Right": )" +
                       std::to_string(right) + R"(, "Max_Left": )" + std::to_string(left);
        setup.turretRotation = "[0, " + std::to_string(c.startYaw) + ", 0]";
        Gun gun(local.MakeGun(setup));
        EXPECT_NEAR(gun.turret->Max_Right, c.limit, 1e-3f);
        EXPECT_NEAR(gun.turret->Max_Left, -c.limit, 1e-3f);
        gun.turret->Target_Pos = AtHeading(c.heading, 60.0f);
        gun.turret->mode = 2;
        gun.turret->Switch_Mode();
        const float way = c.expected - c.startYaw;  // the sign it must keep turning with
        float last = gun.turret->angY;
        for (int step = 0; step < 400; ++step) {
            local.Steps(1);
            ASSERT_GE((gun.turret->angY - last) * way, -1e-4f) << "step " << step;
            ASSERT_LE(gun.turret->angY, c.limit + 1e-4f);
            ASSERT_GE(gun.turret->angY, -c.limit - 1e-4f);
            last = gun.turret->angY;
        }
        EXPECT_NEAR(gun.turret->angY, c.expected, 0.05f);
        if (std::fabs(c.expected) == c.limit) {
            EXPECT_EQ(gun.turret->Current_Rate, 0.0f);  // held at the limit
        }
    }
}

TEST_F(TraverseTest, HomeModeTurnsBackToYawZeroOfTheParentNotToTheStartYawAndStops) {
    Gun gun = Make(R"(, "Speed_Mag": 40)", "[0, 30, 0]");
    EXPECT_NEAR(gun.turret->angY, 30.0f, 1e-3f);
    // Untouched, the flag is up from creation and the turret idle.
    EXPECT_TRUE(gun.turret->OpenFire_Flag);
    EXPECT_FALSE(gun.turret->Is_Moving);
    Track(gun, AtHeading(60.0f, 60.0f));
    scene.Seconds(3.0f);
    EXPECT_NEAR(gun.turret->angY, 60.0f, 0.05f);
    gun.turret->mode = 0;
    gun.turret->Switch_Mode();
    EXPECT_TRUE(gun.turret->Is_Moving);  // still moving: it turns home first
    scene.Seconds(4.0f);
    EXPECT_FALSE(gun.turret->Is_Moving);
    EXPECT_NEAR(gun_math::ShortestDifference(0.0f, gun.turret->angY), 0.0f, 0.01f);
    EXPECT_NEAR(engine::math::WrapAngle180(Yaw(gun)), 0.0f, 0.01f);
    EXPECT_FALSE(gun.cannon->isTracking);
}

TEST_F(TraverseTest, TheHeadingIsMeasuredFromTheMuzzleNotFromThePivot) {
    // Muzzle 3 ahead of the gun (0.8 ahead of the pivot): a target 2 right and 3.8 ahead is
    // 28 degrees off from the pivot but 90 degrees off from the muzzle.
    Gun gun = Make(R"(, "OpenFire_Angle": 45, "Speed_Mag": 0.001)");
    Track(gun, gun.turret->transform().TransformPoint({2.0f, 0.0f, 3.8f}));
    scene.Steps(1);
    EXPECT_FALSE(gun.turret->OpenFire_Flag);
    // The same offset ahead of the muzzle is dead ahead of it.
    Track(gun, gun.turret->transform().TransformPoint({0.0f, 0.0f, 30.0f}));
    scene.Steps(1);
    EXPECT_TRUE(gun.turret->OpenFire_Flag);
}

TEST_F(TraverseTest, ALockedTargetIsFollowedAndTheLeadAddsItsTravelDuringTheFlight) {
    Gun gun = Make(R"(, "Speed_Mag": 60)");
    engine::GameObject& target = scene.Box("Target", AtHeading(20.0f, 100.0f), {2, 2, 2}, true);
    auto* body = target.GetComponent<engine::Rigidbody>();
    gun.turret->targetTransform = &target;
    gun.turret->targetRigidbody = body;
    gun.turret->targetOffset = {0.0f, 0.5f, 0.0f};
    gun.turret->mode = 2;
    gun.turret->Switch_Mode();
    scene.Steps(1);
    EXPECT_NEAR(glm::distance(gun.turret->Target_Pos,
                              target.transform().position() + glm::vec3(0.0f, 0.5f, 0.0f)),
                0.0f, 1e-4f);
    // With the lead, a body moving sideways is aimed ahead of by its speed × flight time.
    body->SetIsKinematic(false);
    body->SetUseGravity(false);
    body->SetVelocity({10.0f, 0.0f, 0.0f});
    gun.turret->autoLead = true;
    // The aiming point is worked out before the step moves the body.
    const glm::vec3 before = target.transform().position();
    const glm::vec3 at = before + glm::vec3(0.0f, 0.5f, 0.0f);
    const float flight =
        glm::distance(gun.turret->transform().position(), before) / gun.generator->bulletVelocity;
    scene.Steps(1);
    EXPECT_NEAR(gun.turret->Target_Pos.x, at.x + 10.0f * flight, 1e-3f);
    EXPECT_NEAR(gun.turret->Target_Pos.z, at.z, 1e-3f);
}

TEST_F(TraverseTest, WithoutACameraScriptOnTheTankStartUpWarnsAndTheFireThresholdStaysZero) {
    auto templ = scene.AddTemplate(R"({"name": "Bare", "components": [
        {"type": "Tank_ID_Control_CS", "isPlayer": false}],
      "children": [{"name": "MainBody", "components": [
          {"type": "Rigidbody", "isKinematic": true}, {"type": "MainBody_Setting_CS"}],
        "children": [{"name": "Turret_Base", "components": [{"type": "Turret_Horizontal_CS"}]}]}]})");
    engine::GameObject& tank = *scene.world->Instantiate(*templ);
    scene.Frames(1);
    EXPECT_EQ(log.Count("topScript.Stored_TankProp.mainCamScript == null"), 1);
    auto& turret = vehicle_scenes::At<Turret_Horizontal_CS>(tank, "MainBody/Turret_Base");
    EXPECT_EQ(turret.currentOpenFireAngle, 0.0f);
    turret.Target_Pos = AtHeading(10.0f, 50.0f);
    turret.mode = 2;
    turret.Switch_Mode();
    scene.Steps(1);
    EXPECT_FALSE(turret.OpenFire_Flag);  // only an error of exactly 0 would open fire
}

// Designation through the scene camera on the player's tank.
class DesignationTest : public ::testing::Test {
  protected:
    void Press(engine::Key key, const glm::vec2& at) {
        scene.input->QueueMouseMove(at);
        scene.input->QueueKey(key, true);
        scene.Frames(1);
        scene.input->QueueKey(key, false);
        scene.Frames(1);
    }

    LogCapture log;
    GunWorld scene;
    Gun gun{scene.MakeGun({})};
};

TEST_F(DesignationTest, GLocksABodyUnderThePointerWithItsHitPointInUnscaledUnits) {
    struct Case {
        const char* name;
        glm::vec3 scale;
    };
    const Case cases[] = {{"unit scale", {1, 1, 1}}, {"scaled (2, 1, 1)", {2, 1, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject& target = scene.Box("Target", {3.0f, 4.0f, 40.0f}, {2, 2, 2}, true);
        target.transform().SetLocalScale(c.scale);
        const glm::vec2 p = scene.ScreenOf({3.4f, 4.3f, 40.0f});
        Press(engine::Key::G, p);
        ASSERT_EQ(gun.turret->targetTransform.get(), &target);
        EXPECT_EQ(gun.turret->mode, 2);
        EXPECT_EQ(gun.turret->targetRigidbody.get(), target.GetComponent<engine::Rigidbody>());
        // The same ray, cast again, gives the expected offset.
        const engine::Ray ray = scene.camera->ScreenPointToRay(p);
        engine::RaycastHit hit;
        ASSERT_TRUE(scene.physics->Raycast(ray.origin, ray.direction, hit, 2048.0f));
        const glm::vec3 local = target.transform().InverseTransformPoint(hit.point);
        EXPECT_NEAR(gun.turret->targetOffset.x, local.x * c.scale.x, 1e-3f);
        EXPECT_NEAR(gun.turret->targetOffset.y, local.y, 1e-3f);
        EXPECT_NEAR(gun.turret->targetOffset.z, local.z, 1e-3f);
        // Applied along the target's unit axes, the offset is the struck point again.
        EXPECT_NEAR(glm::distance(gun.turret->Target_Pos, hit.point), 0.0f, 1e-3f);
        scene.world->Destroy(target);
        scene.Frames(1);
    }
}

TEST_F(DesignationTest, GOverEmptySkyLocksTheFarPointUnlessTheSweepFindsABodyWithinRadiusOne) {
    struct Case {
        const char* name;
        float offRay;  // distance of the body's surface from the ray
        bool body;     // it has a rigid body
        const char* tag;
        bool locked;
    };
    const Case cases[] = {
        {"nothing near", -1.0f, true, "Untagged", false},
        {"a body 0.6 off the ray", 0.6f, true, "Untagged", true},
        {"a body 1.4 off the ray", 1.4f, true, "Untagged", false},
        {"a static box 0.6 off the ray", 0.6f, false, "Untagged", false},
        {"a shell 0.6 off the ray", 0.6f, true, "Finish", false},
    };
    const glm::vec2 p = scene.ScreenOf({0.0f, 30.0f, 200.0f});  // sky, well above the hull
    const engine::Ray ray = scene.camera->ScreenPointToRay(p);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* box = nullptr;
        if (c.offRay >= 0.0f) {
            // A 1-unit cube whose near face is offRay to the right of the ray, 80 along it.
            const glm::vec3 on = ray.GetPoint(80.0f);
            const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), ray.direction));
            box = &scene.Box("Near", on + right * (c.offRay + 0.5f), {1, 1, 1}, c.body);
            box->SetTag(c.tag);
        }
        gun.turret->mode = 0;
        gun.turret->Switch_Mode();
        Press(engine::Key::G, p);
        EXPECT_EQ(gun.turret->mode, 2);
        if (c.locked) {
            EXPECT_EQ(gun.turret->targetTransform.get(), box);
            EXPECT_EQ(gun.turret->targetOffset, glm::vec3(0.0f, 0.5f, 0.0f));
        } else {
            EXPECT_EQ(gun.turret->targetTransform.get(), nullptr);
            const glm::vec3 far = scene.camera->ScreenToWorldPoint({p.x, p.y, 1024.0f});
            EXPECT_NEAR(glm::distance(gun.turret->Target_Pos, far), 0.0f, 1e-2f);
            EXPECT_NEAR(glm::dot(far - scene.camera->transform().position(),
                                 scene.camera->transform().forward()),
                        1024.0f, 0.05f);
        }
        if (box != nullptr) {
            scene.world->Destroy(*box);
        }
        scene.Frames(1);
    }
}

TEST_F(DesignationTest, TheOwnTankIsNeverLockedTheLockRayOnItSendsTheTurretHome) {
    // The sweep passes the own hull within radius 1 of the ray: not a target.
    const glm::vec2 overHull = scene.ScreenOf({0.0f, 2.3f, 2.0f});
    Press(engine::Key::G, overHull);
    EXPECT_EQ(gun.turret->mode, 2);
    EXPECT_EQ(gun.turret->targetTransform.get(), nullptr);
    // The lock ray itself on the own hull: home, and one step later the aiming point goes
    // 100 ahead of the turret.
    const glm::vec2 onHull = scene.ScreenOf({0.0f, 1.0f, -1.0f});
    Press(engine::Key::G, onHull);
    EXPECT_EQ(gun.turret->mode, 0);
    EXPECT_FALSE(gun.turret->isTracking);
    const engine::Transform& t = gun.turret->transform();
    EXPECT_NEAR(glm::distance(gun.turret->Target_Pos, t.position() + t.forward() * 100.0f), 0.0f,
                1e-3f);
}

TEST_F(DesignationTest, ThePlainLockRayIgnoresTheShellTagAndLocksAShellBody) {
    engine::GameObject& shell = scene.Box("Shell", {0.0f, 5.0f, 30.0f}, {1, 1, 1}, true);
    shell.SetTag("Finish");
    Press(engine::Key::G, scene.ScreenOf({0.0f, 5.0f, 30.0f}));
    EXPECT_EQ(gun.turret->targetTransform.get(), &shell);
    EXPECT_EQ(gun.turret->mode, 2);
}

TEST_F(DesignationTest, ZSwitchesBetweenHomeAndFreeAimingAndFreeAimingFollowsThePointer) {
    engine::GameObject& wall = scene.Box("Wall", {0.0f, 5.0f, 60.0f}, {80, 10, 1}, false);
    (void)wall;
    Press(engine::Key::Z, scene.ScreenOf({10.0f, 5.0f, 59.5f}));
    EXPECT_EQ(gun.turret->mode, 1);
    EXPECT_TRUE(gun.cannon->isTracking);
    EXPECT_FALSE(gun.cannon->isAutoAngle);  // straight-line elevation in free aiming
    EXPECT_NEAR(gun.turret->Target_Pos.x, 10.0f, 0.05f);
    EXPECT_NEAR(gun.turret->Target_Pos.z, 59.5f, 0.05f);
    scene.input->QueueMouseMove(scene.ScreenOf({-12.0f, 6.0f, 59.5f}));
    scene.Frames(1);
    EXPECT_NEAR(gun.turret->Target_Pos.x, -12.0f, 0.05f);
    Press(engine::Key::Z, scene.ScreenOf({0.0f, 5.0f, 59.5f}));
    EXPECT_EQ(gun.turret->mode, 0);
    EXPECT_FALSE(gun.turret->isTracking);
}

}  // namespace
