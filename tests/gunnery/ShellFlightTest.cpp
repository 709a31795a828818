/*
 * Flies shells from the TestGunShell template and checks how Bullet_Control_CS finds a surface,
 * ends its flight and hands over a carried shell. In a fixed step the flight casts a ray over the
 * distance it is about to cover; once a surface is found it stops looking and the body is held on
 * that point, where contact ends it in a blast. A shell given to Carry rides along with its
 * collider off and is let out at the plate, with no blast, and its own strike is read from
 * SimpleBullet::StrikeEvent. Tests that loop over cases build a new GunWorld for each, so no wall
 * or blast carries over.
 */
#include "LogCapture.h"
#include "gunnery/GunneryScenes.h"

#include "combat/Armor.h"
#include "combat/SimpleBullet.h"
#include "platform/core/MathUtil.h"
#include "platform/physics/Collider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace gunnery_scenes;

namespace {

class ShellFlightTest : public ::testing::Test {
  protected:
    // A vehicle shell at a point flying at a velocity, as the generator launches it.
    Bullet_Control_CS& Launch(const glm::vec3& at, const glm::vec3& velocity, bool gravity) {
        std::string error;
        auto templ = scene.world->templates().FindTemplate("TestGunShell", error);
        engine::GameObject* shell = scene.world->Instantiate(
            *templ, at, engine::math::LookRotation(glm::normalize(velocity)));
        shell->SetTag("Finish");
        auto* body = shell->GetComponent<engine::Rigidbody>();
        body->SetUseGravity(gravity);
        body->SetVelocity(velocity);
        return *shell->GetComponent<Bullet_Control_CS>();
    }
    // A wall whose near face (facing -Z before the turn) lies `distance` ahead of z = 0.
    engine::GameObject& Wall(float distance, int layer = 0, const glm::vec3& turn = {}) {
        // Adding half of the 0.2 thickness puts the near face at the distance itself: 20 gives a
        // centre at z = 20.1.
        engine::GameObject& wall =
            scene.Box("Wall", {0.0f, 10.0f, distance + 0.1f}, {40.0f, 40.0f, 0.2f}, false, layer);
        wall.transform().SetRotation(engine::math::Euler(turn));
        return wall;
    }

    LogCapture log;
    GunWorld scene;
};

TEST_F(ShellFlightTest, AShellAt250LooksFiveUnitsAheadEachStepAndIsHeldOnTheSurfaceFound) {
    struct Case {
        float distance;
        int detectedInStep;
    };
    // One step covers 250 × 0.02 s = 5 units, so the ray of step 1 spans 0 to 5, that of step 2
    // spans 5 to 10 and that of step 3 spans 10 to 15. The distances lie 0.1 to either side of
    // these borders: 4.9 is found in step 1, 5.1 not until step 2.
    const Case cases[] = {{4.9f, 1}, {5.1f, 2}, {9.9f, 2}, {10.1f, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        GunWorld local;
        local.Box("Wall", {0.0f, 10.0f, c.distance + 0.1f}, {40.0f, 40.0f, 0.2f}, false);
        std::string error;
        auto templ = local.world->templates().FindTemplate("TestGunShell", error);
        engine::GameObject* shell = local.world->Instantiate(*templ, {0.0f, 10.0f, 0.0f},
                                                             glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        // On a layer that touches nothing, the shell shows the look-ahead alone: no contact
        // ends it, so it stays on the point found.
        shell->SetLayer(10);
        auto* body = shell->GetComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        body->SetVelocity({0.0f, 0.0f, 250.0f});
        auto& flight = *shell->GetComponent<Bullet_Control_CS>();
        int detected = 0;
        for (int step = 1; step <= 4 && detected == 0; ++step) {
            local.Steps(1);
            if (!flight.isDetecting) {
                detected = step;
            }
        }
        EXPECT_EQ(detected, c.detectedInStep);
        EXPECT_NEAR(flight.nextPos.z, c.distance, 1e-3f);
        EXPECT_NEAR(glm::length(flight.ray.direction - glm::vec3(0, 0, 1)), 0.0f, 1e-5f);
        // Put back on the point at every step, it never gets further than one step's move.
        for (int step = 0; step < 3; ++step) {
            local.Steps(1);
            // The velocity is not cleared, so after being set back to nextPos the body is still
            // moved 5 units on before it is read here. Without the reset the gap would grow by 5
            // with each pass.
            EXPECT_NEAR(body->position().z, flight.nextPos.z + 5.0f, 1e-3f);
        }
    }
    // On an ordinary layer the shell put on the surface touches it and ends in a blast there.
    for (const float distance : {5.1f, 12.0f, 40.0f}) {
        SCOPED_TRACE(distance);
        GunWorld local;
        local.Box("Wall", {0.0f, 10.0f, distance + 0.1f}, {40.0f, 40.0f, 0.2f}, false);
        std::string error;
        auto templ = local.world->templates().FindTemplate("TestGunShell", error);
        engine::GameObject* shell = local.world->Instantiate(*templ, {0.0f, 10.0f, 0.0f},
                                                             glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        shell->GetComponent<engine::Rigidbody>()->SetUseGravity(false);
        shell->GetComponent<engine::Rigidbody>()->SetVelocity({0.0f, 0.0f, 250.0f});
        // A Ref turns false once its object is destroyed, so the end of the shell can be tested
        // without touching the raw pointer.
        const engine::Ref<engine::GameObject> alive(shell);
        // 0.3 s is 15 steps or 75 units of flight, enough for the farthest wall at 40.
        local.Seconds(0.3f);
        EXPECT_FALSE(alive);
        engine::GameObject* blast = local.world->Find("TestGunBlast");
        ASSERT_NE(blast, nullptr);
        // The tolerance is smaller than the wall's thickness of 0.2, so a blast on the far face
        // would fail.
        EXPECT_NEAR(blast->transform().position().z, distance, 0.15f);
    }
}

TEST_F(ShellFlightTest, SurfacesOnLayersTwoAndTenAreNotSeenByTheLookAhead) {
    struct Case {
        int layer;
        bool seen;
    };
    const Case cases[] = {{0, true}, {2, false}, {10, false}, {11, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        GunWorld local;
        // The near face is at z = 3, inside the first look-ahead of 5 units, so a single step
        // settles whether the ray sees the layer.
        local.Box("Wall", {0.0f, 10.0f, 3.1f}, {40.0f, 40.0f, 0.2f}, false, c.layer);
        std::string error;
        auto templ = local.world->templates().FindTemplate("TestGunShell", error);
        engine::GameObject* shell = local.world->Instantiate(*templ, {0.0f, 10.0f, 0.0f},
                                                             glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        shell->SetLayer(10);  // touches nothing: only the ray can see the wall
        shell->GetComponent<engine::Rigidbody>()->SetUseGravity(false);
        shell->GetComponent<engine::Rigidbody>()->SetVelocity({0.0f, 0.0f, 250.0f});
        auto& flight = *shell->GetComponent<Bullet_Control_CS>();
        local.Steps(1);
        EXPECT_EQ(!flight.isDetecting, c.seen);
    }
}

TEST_F(ShellFlightTest, TheExplosionKeepsTheIdentityRotationWhateverTheSurfaceAndTheFlight) {
    // Wall and flight are both oblique, so a rotation taken from the surface or from the shell
    // would differ from the identity.
    Wall(20.0f, 0, {25.0f, 40.0f, 10.0f});
    Launch({0.0f, 12.0f, 0.0f}, {20.0f, -5.0f, 240.0f}, true);
    scene.Seconds(0.5f);
    engine::GameObject* blast = scene.world->Find("TestGunBlast");
    ASSERT_NE(blast, nullptr);
    const glm::quat q = blast->transform().rotation();
    // A quaternion and its negative describe the same rotation, hence the absolute value of w.
    EXPECT_NEAR(std::fabs(q.w), 1.0f, 1e-6f);
    EXPECT_EQ(blast->transform().parent(), nullptr);
}

TEST_F(ShellFlightTest, AShellThatHitsNothingIsGoneAfterFiveSecondsAndPointsAlongItsFlight) {
    // Fired upward, the shell is still about 187 high after five seconds (10 + 300 - 123), which
    // leaves the time limit to end it.
    Bullet_Control_CS& flight = Launch({0.0f, 10.0f, 0.0f}, {0.0f, 60.0f, 200.0f}, true);
    const engine::Ref<engine::GameObject> alive(&flight.gameObject());
    scene.Seconds(2.0f);
    ASSERT_TRUE(alive);
    const glm::vec3 v = flight.thisRigidbody->velocity();
    EXPECT_LT(v.y, 60.0f - 9.81f * 1.9f);  // falling under gravity
    // A dot product of 0.9999 allows about 0.8° between the nose and the flight.
    EXPECT_GT(glm::dot(glm::normalize(v), flight.transform().forward()), 0.9999f);
    scene.Seconds(2.9f);
    EXPECT_TRUE(alive);
    scene.Seconds(0.2f);
    EXPECT_FALSE(alive);
}

// A combat shell carried by a vehicle shell onto an armour plate.
TEST_F(ShellFlightTest, ACarriedCombatShellIsLetOutOnThePlateAndJudgesTheStrikeItself) {
    struct Case {
        float plateYaw, thickness;
        ShellStrike::Result result;
    };
    // The thickness of 10 or 1000 decides whether the shell gets through; at 1000, turning the
    // plate from 20° to 65° changes a failure into a glance.
    const Case cases[] = {{0.0f, 10.0f, ShellStrike::Result::Penetrated},
                          {40.0f, 10.0f, ShellStrike::Result::Penetrated},
                          {20.0f, 1000.0f, ShellStrike::Result::Failed},
                          {65.0f, 1000.0f, ShellStrike::Result::Glanced}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plateYaw);
        GunWorld local;
        engine::GameObject& plate = local.Box("Plate", {0.0f, 9.0f, 100.1f}, {30, 30, 0.2f}, false);
        plate.transform().SetRotation(engine::math::Euler({0.0f, c.plateYaw, 0.0f}));
        plate.SetTag("Armor");
        plate.AddComponent<Armor>()->thickNess = c.thickness;
        std::vector<ShellStrike> strikes;
        const auto id = SimpleBullet::StrikeEvent.Subscribe(
            [&](const ShellStrike& s) { strikes.push_back(s); });
        std::string error;
        auto shellTemplate = local.world->templates().FindTemplate("TestGunShell", error);
        auto riderTemplate = local.world->templates().FindTemplate("TestAP", error);
        const glm::quat ahead(1.0f, 0.0f, 0.0f, 0.0f);
        engine::GameObject* shell = local.world->Instantiate(*shellTemplate, {0, 10, 0}, ahead);
        shell->GetComponent<engine::Rigidbody>()->SetVelocity({0.0f, 0.0f, 250.0f});
        engine::GameObject* rider = local.world->Instantiate(*riderTemplate, {0, 10, 0}, ahead);
        rider->GetComponent<SimpleBullet>()->bulletSpeed = 250.0f;
        auto& flight = *shell->GetComponent<Bullet_Control_CS>();
        // With false the shell keeps falling under gravity; the next test passes true and gets a
        // straight flight.
        flight.Carry(*rider, false);
        const engine::Ref<engine::GameObject> vehicleShell(shell);
        const engine::Ref<engine::GameObject> combatShell(rider);
        glm::vec3 velocityAtRelease(0.0f);
        for (int step = 0; step < 40 && strikes.empty(); ++step) {
            if (vehicleShell) {
                // Hidden and untouchable, it rides along.
                EXPECT_FALSE(rider->GetComponent<engine::Collider>()->enabled()) << step;
                EXPECT_NEAR(
                    glm::distance(rider->transform().position(), shell->transform().position()),
                    0.0f, 0.01f)
                    << step;
                // Overwritten before each step, so it ends as the last velocity seen before the
                // vehicle shell was gone, which the strike angle is compared with.
                velocityAtRelease = flight.thisRigidbody->velocity();
            }
            local.Steps(1);
        }
        // The event is static and outlives this pass, while the handler writes to the local
        // strikes. It has to be removed before strikes goes out of scope, and before the ASSERT
        // below, which leaves the test when it fails.
        SimpleBullet::StrikeEvent.Unsubscribe(id);
        ASSERT_EQ(strikes.size(), 1u);
        EXPECT_FALSE(vehicleShell);
        EXPECT_EQ(local.world->Find("TestGunBlast"), nullptr);  // no second explosion
        EXPECT_EQ(strikes[0].result, c.result);
        EXPECT_EQ(strikes[0].thickNess, c.thickness);
        // The angle is that of the dropped flight on the turned plate.
        const glm::vec3 normal = plate.transform().rotation() * glm::vec3(0, 0, -1);
        // On the unturned plate the drop alone makes the angle: 3.9 down against 250 forward is
        // about 0.9°, so a strike judged on a level flight, at 0°, would miss the tolerance of
        // 0.3°.
        const float expected = engine::math::Angle(glm::normalize(velocityAtRelease), -normal);
        EXPECT_GT(velocityAtRelease.y, -9.81f * 0.5f);  // about 0.4 s of fall
        EXPECT_LT(velocityAtRelease.y, -9.81f * 0.3f);
        EXPECT_NEAR(strikes[0].incidentAngle, expected, 0.3f);
        if (c.result == ShellStrike::Result::Glanced) {
            EXPECT_TRUE(combatShell);  // it flies on
        }
    }
}

TEST_F(ShellFlightTest, ACarriedShellNeverReleasedEndsWithTheFlight) {
    std::string error;
    auto riderTemplate = scene.world->templates().FindTemplate("TestAP", error);
    Bullet_Control_CS& flight = Launch({0.0f, 10.0f, 0.0f}, {0.0f, 30.0f, 250.0f}, true);
    engine::GameObject* rider =
        scene.world->Instantiate(*riderTemplate, {0, 10, 0}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    flight.Carry(*rider, true);
    EXPECT_FALSE(flight.thisRigidbody->useGravity());  // straight, as the combat shells fly
    const engine::Ref<engine::GameObject> combatShell(rider);
    // No plate is set up here, so the flight runs into its five-second limit, and the carried
    // shell has to go with it.
    scene.Seconds(5.2f);
    EXPECT_FALSE(combatShell);
}

}  // namespace
