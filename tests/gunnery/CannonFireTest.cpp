#include "LogCapture.h"
#include "gunnery/GunneryScenes.h"

#include "platform/core/MathUtil.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace gunnery_scenes;

namespace {

// Counts the vehicle shells in the scene (top-level objects tagged as shells).
int ShellCount(engine::World& world) {
    int count = 0;
    for (const engine::Transform* root : world.RootTransforms()) {
        const engine::GameObject& o = root->gameObject();
        count += o.CompareTag("Finish") && o.GetComponent<Bullet_Control_CS>() != nullptr ? 1 : 0;
    }
    return count;
}

TEST(CannonFire, HoldingThePrimaryButtonFiresOnceEveryReloadRoundedUpToWholeSteps) {
    struct Case {
        float reload;
        int stepsBetweenShots;
    };
    // 0.02 s steps: 2 s is 100 steps, 0.5 s is 25, 0.03 s rounds up to 2, 0.05 to 3.
    const Case cases[] = {{2.0f, 100}, {0.5f, 25}, {0.03f, 2}, {0.05f, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reload);
        LogCapture log;
        GunWorld scene;
        GunSpec setup;
        setup.fire = R"(, "Recoil_Force": 0, "Reload_Time": )" + std::to_string(c.reload);
        Gun gun(scene.MakeGun(setup));
        scene.input->SetMousePresent(true);
        scene.input->QueueMouseMove({5.0f, 5.0f});
        scene.input->QueueMouseButton(0, true);
        // Shots counted by the shells in flight (each lives 5 s: longer than the run).
        std::vector<int> shots;
        int inFlight = 0;
        for (int step = 0; step < 240; ++step) {
            scene.Steps(1);
            const int now = ShellCount(*scene.world);
            if (now > inFlight) {
                shots.push_back(step);
            }
            ASSERT_LE(now, inFlight + 1) << "step " << step;
            inFlight = now;
        }
        ASSERT_GE(shots.size(), 2u);
        for (size_t k = 1; k < shots.size(); ++k) {
            EXPECT_EQ(shots[k] - shots[k - 1], c.stepsBetweenShots) << "shot " << k;
        }
        // With the button up the gun stays quiet.
        scene.input->QueueMouseButton(0, false);
        scene.Seconds(c.reload + 0.1f);
        EXPECT_TRUE(gun.fire->isReloaded);
    }
}

TEST(CannonFire, TheMouseFiresOnlyWhenTheTurretIsOnTargetAndOnlyInKeyboardPlay) {
    LogCapture log;
    GunWorld scene;
    Gun gun(scene.MakeGun({}));
    scene.input->SetMousePresent(true);
    scene.input->QueueMouseMove({5.0f, 5.0f});
    scene.input->QueueMouseButton(0, true);
    gun.turret->OpenFire_Flag = false;  // not on target (nothing updates it while idle)
    scene.Frames(3);
    EXPECT_TRUE(gun.fire->isReloaded);
    scene.Controller().isMobileInput = true;  // touch play: only the fire buttons shoot
    gun.turret->OpenFire_Flag = true;
    scene.Frames(3);
    EXPECT_TRUE(gun.fire->isReloaded);
    scene.Controller().isMobileInput = false;
    scene.Frames(1);
    EXPECT_FALSE(gun.fire->isReloaded);
    EXPECT_EQ(ShellCount(*scene.world), 1);
}

TEST(CannonFire, AFireButtonClickWhileReloadingDoesNothingAndTheCoolDownFillsMeanwhile) {
    LogCapture log;
    GunWorld scene;
    battle_scenes::Hud hud = scene.MakeHud();
    GunSpec setup;
    setup.fire = R"(, "Reload_Time": 1)";
    Gun gun(scene.MakeGun(setup));
    ASSERT_EQ(gun.fire->fireButtonLeft.get(), hud.hub->fireButtonLeft.get());
    ASSERT_NE(gun.fire->coldImageRight.get(), nullptr);
    gun.fire->MobileFire();
    EXPECT_FALSE(gun.fire->isReloaded);
    EXPECT_EQ(ShellCount(*scene.world), 1);
    EXPECT_FALSE(hud.hub->fireButtonLeft->interactable);
    EXPECT_FALSE(hud.hub->fireButtonRight->interactable);
    scene.Steps(25);  // a quarter of the reload
    gun.fire->MobileFire();
    scene.Steps(1);
    EXPECT_EQ(ShellCount(*scene.world), 1);
    EXPECT_NEAR(gun.fire->coldImageRight->fillAmount, 0.52f, 0.021f);
    scene.Steps(80);
    EXPECT_TRUE(gun.fire->isReloaded);
    EXPECT_EQ(gun.fire->coldImageLeft->fillAmount, 0.0f);
    EXPECT_TRUE(hud.hub->fireButtonRight->interactable);
    gun.fire->MobileFire();
    EXPECT_EQ(ShellCount(*scene.world), 2);
}

TEST(BulletGenerator, TheVKeySwapsTheTwoShellTypesAndLeavesAnyOtherTypeAlone) {
    struct Case {
        int initial;
        float speedAtStart;
        int afterV;
        float speedAfterV;
        const char* shell;  // the template of a shot after V
    };
    const Case cases[] = {{0, 250.0f, 1, 180.0f, "TestGunShellHE"},
                          {1, 180.0f, 0, 250.0f, "TestGunShell"},
                          {2, 0.0f, 2, 0.0f, "TestGunShellHE"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.initial);
        LogCapture log;
        GunWorld scene;
        GunSpec setup;
        setup.generator =
            R"(, "Bullet_Force_HE": 180, "Initial_Bullet_Type": )" + std::to_string(c.initial);
        Gun gun(scene.MakeGun(setup));
        EXPECT_EQ(gun.generator->bulletType, c.initial);
        EXPECT_EQ(gun.generator->bulletVelocity, c.speedAtStart);
        scene.Keys({engine::Key::V}, true);
        scene.Frames(1);
        scene.Keys({engine::Key::V}, false);
        scene.Frames(1);
        EXPECT_EQ(gun.generator->bulletType, c.afterV);
        EXPECT_EQ(gun.generator->bulletVelocity, c.speedAfterV);
        engine::GameObject* shell = gun.generator->FireLinkage();
        ASSERT_NE(shell, nullptr);
        EXPECT_EQ(shell->name(), c.shell);
        EXPECT_TRUE(shell->CompareTag("Finish"));
        const engine::Transform& muzzle = gun.generator->transform();
        EXPECT_NEAR(glm::distance(shell->transform().position(),
                                  muzzle.position() + muzzle.forward() * 0.5f),
                    0.0f, 1e-4f);
        const glm::vec3 v = shell->GetComponent<engine::Rigidbody>()->velocity();
        EXPECT_NEAR(glm::distance(v, muzzle.forward() * c.speedAfterV), 0.0f, 1e-3f);
    }
    // Both default muzzle speeds are 250: switching changes only the template.
    LogCapture log;
    GunWorld scene;
    Gun gun(scene.MakeGun({}));
    EXPECT_EQ(gun.generator->Bullet_Force, 250.0f);
    EXPECT_EQ(gun.generator->Bullet_Force_HE, 250.0f);
}

TEST(CannonFire, TheRecoilImpulseAtTheGunPushesTheHullBackAndPitchesAndYawsIt) {
    LogCapture log;
    GunWorld scene;
    GunSpec setup;
    setup.kinematic = false;
    setup.turretRotation = "[0, 90, 0]";   // the gun points to the hull's right
    setup.turretPosition = "[0, 1.5, 1]";  // from a ring ahead of the centre of mass
    setup.fire = R"(, "Recoil_Force": 5000)";
    Gun gun(scene.MakeGun(setup));
    const glm::vec3 gunForward = gun.fire->transform().forward();
    ASSERT_NEAR(gunForward.x, 1.0f, 1e-4f);
    gun.fire->MobileFire();
    scene.Steps(1);
    const glm::vec3 v = gun.body->velocity();
    const glm::vec3 w = gun.body->angularVelocity();
    // Pushed along -X by 5000 / 2000 tonnes-units; the shell's own push is negligible.
    EXPECT_NEAR(v.x, -2.5f, 0.05f);
    // Above the centre of mass and ahead of it: the push turns the hull about Z (a pitch
    // along the gun's line) and about Y (a yaw).
    EXPECT_GT(std::fabs(w.z), 0.05f);
    EXPECT_GT(std::fabs(w.y), 0.05f);
}

TEST(RecoilBrake, TheBarrelRunsBackAlongItsCurveAndAShotDuringTheMotionDoesNotRestartIt) {
    LogCapture log;
    GunWorld scene;
    GunSpec setup;
    setup.recoil = R"(, "Total_Time": 1, "Recoil_Length": 0.4)";
    Gun gun(scene.MakeGun(setup));
    // Two keys or none: replaced by the three-key snap back and creep home, with a warning.
    EXPECT_EQ(log.Count("'Motion Curve' is not set correctly in 'Recoil_Brake_CS'."), 1);
    ASSERT_EQ(gun.recoil->Motion_Curve.size(), 3u);
    EXPECT_NEAR(gun.recoil->Evaluate(0.2f), 1.0f, 1e-5f);
    const glm::vec3 rest = gun.recoil->transform().localPosition();
    gun.recoil->Fire_Linkage();
    EXPECT_NEAR(gun.recoil->transform().localPosition().z, rest.z, 1e-5f);  // curve at 0
    EXPECT_FALSE(gun.recoil->isReady);
    scene.Seconds(0.2f);
    EXPECT_NEAR(gun.recoil->transform().localPosition().z, rest.z - 0.4f, 0.02f);
    gun.recoil->Fire_Linkage();  // ignored
    scene.Seconds(0.85f);
    EXPECT_TRUE(gun.recoil->isReady);
    EXPECT_EQ(gun.recoil->transform().localPosition(), rest);
    // No travel: the curve is left alone and nothing is said.
    GunWorld other;
    LogCapture quiet;
    GunSpec still;
    still.recoil = R"(, "Recoil_Length": 0)";
    Gun gun2(other.MakeGun(still));
    EXPECT_EQ(quiet.Count("'Motion Curve' is not set correctly in 'Recoil_Brake_CS'."), 0);
    EXPECT_TRUE(gun2.recoil->Motion_Curve.empty());
}

}  // namespace
