/*
 * Drives SimpleTurret through simulated frames and compares the angles, targets and bodies that
 * result with figures worked out by hand. The first group has a hull that physics cannot move and
 * a marker object: a test places the marker, starts aiming and lets time run before it reads the
 * turret. The second group builds a small battle with ground, a HUD and three tanks, where the
 * target comes from the screen centre or from the lock button. Reading too early shows a turret
 * still on its way, so most checks follow a stretch of frames.
 */
#include "LogCapture.h"
#include "battle/BattleScenes.h"

#include "platform/core/MathUtil.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using battle_scenes::BattleWorld;

namespace {

// An enemy turret aimed at a marker object; the hull stays at the origin facing +Z.
class TurretTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scene.MakeHud();
        tank = &scene.Spawn({.name = "Enemy"});
        // A kinematic hull is not moved by gravity or contacts. The frame the turret turns in
        // therefore stays put, and expected angles can be written as plain numbers.
        tank->mainBody->GetComponent<engine::Rigidbody>()->SetIsKinematic(true);
        scene.Frames(1);
        turret = tank->mainBody->transform().Find("AI")->gameObject().GetComponent<SimpleTurret>();
        marker = &scene.world->CreateObject("Marker");
        base = &turret->turretBase->transform();
        gun = &turret->cannonBase->transform();
    }
    // The point is given in the space of the turret base's parent, so it does not shift when the
    // base itself has turned. Repeated calls move the one marker and start the aim again.
    void AimAt(const glm::vec3& local) {
        marker->transform().SetPosition(base->parent()->TransformPoint(local));
        turret->StartAim(*marker);
    }

    LogCapture log;
    BattleWorld scene;
    SimpleTankStatus* tank = nullptr;
    SimpleTurret* turret = nullptr;
    engine::GameObject* marker = nullptr;
    engine::Transform* base = nullptr;
    engine::Transform* gun = nullptr;
};

TEST_F(TurretTest, ALimitedTurretStopsAtTheLimitOnTheSideOfATargetBehind) {
    turret->isLimit = true;
    for (const float side : {1.0f, -1.0f}) {
        SCOPED_TRACE(side);
        // Back to zero for the second side; otherwise that pass would begin at the +30 the first
        // one left behind.
        base->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        AimAt({0.001f * side, 0.0f, -50.0f});  // straight behind, just off to one side
        scene.Seconds(3.0f);
        EXPECT_NEAR(turret->turretAngle, 30.0f * side, 1e-4f);
        // The same turn can be reported as 330 or as -30, so it is wrapped before it is compared
        // with a signed limit.
        EXPECT_NEAR(engine::math::WrapAngle180(base->localEulerAngles().y), 30.0f * side, 1e-3f);
    }
}

TEST_F(TurretTest, AnUnlimitedTurretTurnsThroughZeroWithoutReversing) {
    base->SetLocalRotation(engine::math::Euler({0.0f, 350.0f, 0.0f}));
    const float r = 10.0f * engine::math::kDeg2Rad;  // relative yaw +20 from 350
    AimAt({100.0f * std::sin(r), 0.9f, 100.0f * std::cos(r)});
    float travelled = 0.0f;
    float last = 350.0f;
    // Ninety frames are 1.5 seconds. Twenty degrees at 20 degrees a second take one second, and
    // the remaining half shows that the turret stays on its target.
    for (int frame = 0; frame < 90; ++frame) {
        scene.Frames(1);
        const float now = base->localEulerAngles().y;
        // The signed shortest difference: going from 359.9 to 0.2 counts as +0.3, where a plain
        // subtraction would give -359.7 and look like a reversal.
        const float step = engine::math::DeltaAngle(last, now);
        EXPECT_GE(step, 0.0f) << "frame " << frame;
        travelled += step;
        last = now;
    }
    // With no step backwards, a sum of 20 rules out the long way round, which would have added up
    // to 340.
    EXPECT_NEAR(travelled, 20.0f, 0.05f);
    EXPECT_NEAR(base->localEulerAngles().y, 10.0f, 0.05f);
    // 20 degrees per second at 60 frames a second.
    EXPECT_NEAR(turret->turretSpeed, 20.0f, 0.0f);
}

TEST_F(TurretTest, TheGunStaysWithin25DegreesUpAnd10Down) {
    struct Case {
        glm::vec3 target;
        float pitch;  // engine pitch: positive is barrel down
    };
    // A point 500 up or down and 20 ahead asks for roughly 88 degrees of pitch, far past either
    // limit. The second case starts from the -25 of the first, so the gun also crosses its whole
    // range of 35 degrees.
    const Case cases[] = {{{0.0f, 500.0f, 20.0f}, -25.0f}, {{0.0f, -500.0f, 20.0f}, 10.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        AimAt(c.target);
        // Both limits are checked after every frame, so a gun that overshoots and comes back still
        // fails, and the assertion ends the test at the first breach.
        for (int i = 0; i < 300; ++i) {
            scene.Frames(1);
            ASSERT_LE(turret->cannonAngle, 10.0f);
            ASSERT_GE(turret->cannonAngle, -25.0f);
        }
        EXPECT_NEAR(turret->cannonAngle, c.pitch, 1e-3f);
        EXPECT_NEAR(engine::math::WrapAngle180(gun->localEulerAngles().x), c.pitch, 1e-3f);
        EXPECT_NEAR(gun->localEulerAngles().y, 0.0f, 1e-3f);  // the gun only pitches
    }
}

TEST_F(TurretTest, ADeadTanksTurretFliesOffSinksAndIsRemoved) {
    AimAt({0.0f, 0.0f, 30.0f});
    // Taken while the turret still exists. The reference turns false once the object is gone,
    // which the last check relies on; a plain pointer could not tell.
    const engine::Ref<engine::GameObject> turretObject(&base->gameObject());
    turret->TankDie();
    EXPECT_FALSE(turret->isAming);
    auto* body = turretObject->GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->mass(), 100.0f);
    scene.Frames(3);
    EXPECT_GT(body->velocity().y, 1.0f);  // thrown up and sideways
    // With the three frames above, about 3.15 seconds have passed since the death when the body
    // must be kinematic, and about 6.15 when the object must be gone. The body is read before that
    // second wait because it goes with its object.
    scene.Seconds(3.1f);
    EXPECT_TRUE(body->isKinematic());
    scene.Seconds(3.0f);
    EXPECT_FALSE(turretObject);
}

TEST_F(TurretTest, ASinkingTurretPressesNothingUnderItIntoTheGround) {
    scene.Ground();
    // The turret hangs ahead of the hull above a heavy crate standing on the ground.
    base->SetLocalPosition({0.0f, 0.9f, 6.0f});
    // Without a collider the turret could not touch the crate at all and the test would prove
    // nothing.
    base->gameObject().AddComponent<engine::BoxCollider>()->SetSize({2.0f, 0.6f, 2.0f});
    engine::GameObject& crate = scene.world->CreateObject("Crate");
    crate.transform().SetPosition({0.0f, 0.5f, 6.0f});
    crate.AddComponent<engine::BoxCollider>()->SetSize({2.0f, 1.0f, 2.0f});
    crate.AddComponent<engine::Rigidbody>()->SetMass(11000.0f);
    turret->TankDie();
    // Held where it hangs until it sinks, rather than thrown.
    base->gameObject().GetComponent<engine::Rigidbody>()->SetIsKinematic(true);
    // The resting height is read while the turret still hangs, as the baseline for the fall. A
    // crate one unit high has its centre at 0.5 when it stands on the ground.
    scene.Seconds(2.9f);
    const glm::vec3 resting = crate.transform().position();
    EXPECT_NEAR(resting.y, 0.5f, 0.05f);
    const engine::Ref<engine::GameObject> turretObject(&base->gameObject());
    float lowest = resting.y;
    float drift = 0.0f;
    // Up to 200 frames add about 3.3 seconds to the 2.9 above, enough to reach the removal. The
    // loop ends as soon as the turret is gone.
    for (int frame = 0; frame < 200 && turretObject; ++frame) {
        scene.Frames(1);
        const glm::vec3 now = crate.transform().position();
        // The worst values of the whole fall are kept, so a crate that is pushed down or aside and
        // then springs back still fails.
        lowest = std::min(lowest, now.y);
        drift = std::max(drift, glm::distance(glm::vec2(now.x, now.z), glm::vec2(0.0f, 6.0f)));
    }
    EXPECT_FALSE(turretObject);  // sunk and removed
    EXPECT_GT(lowest, resting.y - 0.05f);
    EXPECT_LT(drift, 0.1f);
}

// The player's turret: screen-centre aim, lock-on and the front sight.
class PlayerTurretTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scene.Ground();
        hud = scene.MakeHud();
        player = &scene.Spawn({.name = "Player", .player = true});
        // Straight ahead of the player, which puts this tank under the crosshair. The other one
        // stands far off to the side, out of the way of the lock.
        enemy = &scene.Spawn({.name = "Enemy"}, {0, 0, 22});
        other = &scene.Spawn({.name = "Other"}, {60, 0, 60});
        hud.manager->AddTank(*player);
        hud.manager->AddTank(*enemy);
        hud.manager->AddTank(*other);
        hud.score->SetTankCountAndText(2);
        scene.Seconds(0.5f);
        // The player's turret component sits on the hull itself, not on an AI child as an enemy's
        // does.
        turret = player->mainBody->GetComponent<SimpleTurret>();
    }

    LogCapture log;
    BattleWorld scene;
    battle_scenes::Hud hud;
    SimpleTankStatus* player = nullptr;
    SimpleTankStatus* enemy = nullptr;
    SimpleTankStatus* other = nullptr;
    SimpleTurret* turret = nullptr;
};

TEST_F(PlayerTurretTest, AimsAtTheSpotUnderTheScreenCentre) {
    EXPECT_TRUE(turret->isPlayer);
    EXPECT_EQ(turret->center.get(), hud.center);
    EXPECT_EQ(turret->centerPoint, glm::vec2(960.0f, 540.0f));
    ASSERT_TRUE(turret->startTarget);
    EXPECT_EQ(turret->startTarget->name(), "PlayerTarget");
    // The test casts the same ray itself and expects the target object at the point it hits, so
    // the check holds wherever the camera happens to look.
    const engine::Ray ray = turret->mainCamera->ScreenPointToRay(turret->centerPoint);
    engine::RaycastHit hit;
    ASSERT_TRUE(scene.physics->Raycast(ray.origin, ray.direction, hit, 1500.0f));
    EXPECT_LT(glm::distance(turret->target->transform().position(), hit.point), 0.01f);
}

TEST_F(PlayerTurretTest, LockingTakesTheTankUnderTheCrosshairAndAnyPressUnlocks) {
    ASSERT_TRUE(hud.lockButton->Press());
    ASSERT_TRUE(turret->isLock);
    EXPECT_EQ(turret->target.get(), enemy->mainBody.get());
    EXPECT_FALSE(hud.center->activeSelf());
    EXPECT_TRUE(SoundManager::instance->lockSound->isPlaying());
    // The tank is still under the crosshair: a second press unlocks anyway.
    hud.lockButton->Press();
    EXPECT_FALSE(turret->isLock);
    EXPECT_EQ(turret->target.get(), turret->startTarget.get());
    EXPECT_TRUE(hud.center->activeSelf());
    // Nothing lock-able under the crosshair: nothing changes, no sound.
    enemy->mainBody->SetLayer(Layers::Default);
    // Hull and front plate both leave the layer, as the sweep could still catch either of them.
    enemy->mainBody->transform().Find("ArmorFront")->gameObject().SetLayer(Layers::Default);
    scene.Steps(1);  // layers reach the physics with the next step
    // The first lock started this sound. It is stopped here so that hearing it later could only
    // mean a new lock.
    SoundManager::instance->lockSound->Stop();
    hud.lockButton->Press();
    EXPECT_FALSE(turret->isLock);
    EXPECT_FALSE(SoundManager::instance->lockSound->isPlaying());
}

TEST_F(PlayerTurretTest, TheLockSweepPassesOverThePlayersOwnTank) {
    // Even when the player's hull shares the lock-able layer.
    player->mainBody->SetLayer(Layers::TankBody);
    scene.Steps(1);
    hud.lockButton->Press();
    EXPECT_TRUE(turret->isLock);
    EXPECT_EQ(turret->target.get(), enemy->mainBody.get());
}

TEST_F(PlayerTurretTest, TheDeathOfTheLockedTankReleasesTheLockAndOthersDoNot) {
    hud.lockButton->Press();
    ASSERT_TRUE(turret->isLock);
    // The bystander has to die first: once the locked enemy is dead, no lock is left to show that
    // other deaths leave it alone.
    other->TakeDamge(1000, *enemy);
    EXPECT_TRUE(turret->isLock);
    enemy->TakeDamge(1000, *player);
    EXPECT_FALSE(turret->isLock);  // in the same frame as the death
    EXPECT_TRUE(hud.center->activeSelf());
    EXPECT_EQ(turret->target.get(), turret->startTarget.get());
}

TEST_F(PlayerTurretTest, TheFrontSightMarksWhereTheGunHitsAndHidesBehindTheCamera) {
    scene.Seconds(1.0f);
    EXPECT_TRUE(hud.frontSight->gameObject().activeSelf());
    EXPECT_GE(hud.frontSight->z, 0.0f);
    // Locked onto a point behind the camera, the gun ends up pointing there.
    engine::GameObject& behind = scene.world->CreateObject("Behind");
    behind.transform().SetPosition(turret->mainCamera->transform().position() -
                                   turret->mainCamera->transform().forward() * 30.0f -
                                   glm::vec3(0.0f, 4.0f, 0.0f));
    // Set directly, because the lock button only takes tanks. While the lock is on, the target
    // stays this object instead of following the screen centre.
    turret->isLock = true;
    turret->target = &behind;
    // At 20 degrees a second half a turn would take nine seconds; this speed brings the gun round
    // well within the one second simulated.
    turret->turretSpeed = 1000.0f;
    scene.Seconds(1.0f);
    EXPECT_LT(hud.frontSight->z, 0.0f);
    EXPECT_FALSE(hud.frontSight->gameObject().activeSelf());
}

}  // namespace
