/*
 * Fires tank guns in a small battle scene and checks what a shot sets off: the reload, the
 * on-screen buttons, the shell and its owner, the hull's kick and the barrel's motion. Each test
 * builds the HUD, spawns its tanks and runs one frame before it reads a gun, since by then the gun
 * has taken its reload time from the tank. Reloads are counted in physics steps of 0.02 s, while
 * barrel motion and keyboard input are advanced in frames, 60 to the second.
 */
#include "LogCapture.h"
#include "battle/BattleScenes.h"

#include "combat/SimpleBullet.h"
#include "combat/SimpleHEBullet.h"
#include "core/Constants.h"
#include "gunnery/Recoil_Brake_CS.h"

#include <gtest/gtest.h>

using battle_scenes::BattleWorld;
using battle_scenes::TankSpec;

namespace {

class CannonTest : public ::testing::Test {
  protected:
    // The tank must carry a gun on its hull or below it, because the search result is dereferenced
    // unchecked.
    SimpleCannon& CannonOf(SimpleTankStatus& tank) {
        return *tank.mainBody->GetComponentInChildren<SimpleCannon>();
    }
    // Physics steps until the gun is ready again.
    int StepsUntilReloaded(SimpleCannon& cannon) {
        int steps = 0;
        // The cap turns a gun that never gets ready into a wrong count of 10000 instead of an
        // endless loop. A gun that is already loaded gives 0, so call this after a shot.
        while (!cannon.isReloaded && steps < 10000) {
            scene.Steps(1);
            ++steps;
        }
        return steps;
    }
    int Shells(const char* name) const {
        int n = 0;
        // Looks at root objects alone, so a shell or flash parented to another object would not be
        // counted.
        for (engine::Transform* root : scene.world->RootTransforms()) {
            n += root->gameObject().name() == name;
        }
        return n;
    }

    // Declared before the scene so that it is destroyed after it.
    LogCapture log;
    BattleWorld scene;
};

TEST_F(CannonTest, AReloadLastsItsTimeRoundedUpToWholePhysicsSteps) {
    scene.MakeHud();
    struct Case {
        float reloadTime;
        int steps;
    };
    // With steps of 0.02 s, 2.01 s is 100.5 steps and must round up to 101, while 5 s and 0.5 s
    // divide evenly.
    const Case cases[] = {{5.0f, 250}, {2.01f, 101}, {0.5f, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reloadTime);
        SimpleTankStatus& tank = scene.Spawn({.name = "Enemy", .reloadTime = c.reloadTime});
        scene.Frames(1);
        SimpleCannon& cannon = CannonOf(tank);
        EXPECT_FLOAT_EQ(cannon.reloadTime, c.reloadTime);  // taken from the tank's status
        cannon.MobileFire();
        EXPECT_FALSE(cannon.isReloaded);
        EXPECT_EQ(StepsUntilReloaded(cannon), c.steps);
    }
}

TEST_F(CannonTest, TheReloadUpgradeShortensThePlayersReloadAndTheStatusKeepsIt) {
    // The level is stored under tank id 2, the same id that is selected next; with another id the
    // player would not get this upgrade.
    scene.prefs.SetInt(Constants::PerTank(Constants::ReloadLevel, 2), 4);
    scene.Carrier().selectTankId = 2;
    battle_scenes::Hud hud = scene.MakeHud();
    SimpleTankStatus& player = scene.Spawn({.name = "Player", .player = true, .reloadTime = 5});
    SimpleTankStatus& enemy = scene.Spawn({.name = "Enemy", .reloadTime = 5}, {0, 0, 60});
    scene.Frames(1);
    SimpleCannon& cannon = CannonOf(player);
    EXPECT_TRUE(cannon.isPlayer);
    EXPECT_FLOAT_EQ(cannon.reloadTime, 3.0f);
    EXPECT_FLOAT_EQ(player.reloadTime, 3.0f);
    EXPECT_FLOAT_EQ(CannonOf(enemy).reloadTime, 5.0f);  // enemies are never upgraded
    EXPECT_EQ(cannon.fireButtonLeft.get(), hud.fireLeft);
    EXPECT_EQ(cannon.coldImageRight.get(), hud.coldRight);

    ASSERT_TRUE(hud.fireLeft->Press());  // the on-screen button fires
    EXPECT_FALSE(cannon.isReloaded);
    EXPECT_FALSE(hud.fireLeft->interactable);
    EXPECT_FALSE(hud.fireRight->interactable);
    // The upgraded 3 s reload takes 150 steps, so 75 steps is half way and another 75 must remain.
    // The tolerance of 0.01 allows for one step, which is worth about 0.007.
    scene.Steps(75);
    EXPECT_NEAR(hud.coldLeft->fillAmount, 0.5f, 0.01f);  // the cool-down fills up
    EXPECT_FLOAT_EQ(hud.coldRight->fillAmount, hud.coldLeft->fillAmount);
    EXPECT_EQ(StepsUntilReloaded(cannon), 75);
    EXPECT_TRUE(hud.fireLeft->interactable);
    EXPECT_TRUE(hud.fireRight->interactable);
    EXPECT_FLOAT_EQ(hud.coldLeft->fillAmount, 0.0f);
    EXPECT_TRUE(SoundManager::instance->reloadComplete->isPlaying());
}

TEST_F(CannonTest, EnemyGunsNeverTouchTheButtonsAndPlayNoReadySound) {
    battle_scenes::Hud hud = scene.MakeHud();
    SimpleTankStatus& enemy = scene.Spawn({.name = "Enemy", .reloadTime = 1});
    scene.Frames(1);
    SimpleCannon& cannon = CannonOf(enemy);
    EXPECT_FALSE(cannon.isPlayer);
    EXPECT_FALSE(cannon.fireButtonLeft);
    cannon.MobileFire();
    // A 1 s reload takes 50 steps, so the HUD is looked at in mid-reload, when a player's gun
    // would have its buttons locked.
    scene.Steps(20);
    EXPECT_TRUE(hud.fireLeft->interactable);
    EXPECT_FLOAT_EQ(hud.coldLeft->fillAmount, 0.0f);
    StepsUntilReloaded(cannon);
    EXPECT_FALSE(SoundManager::instance->reloadComplete->isPlaying());
    // The player's fire button does not fire an enemy's gun.
    ASSERT_TRUE(hud.fireLeft->Press());
    // The one shell is the enemy's own from MobileFire, still in flight. By now the gun is loaded
    // again, so a press that reached it would add a second.
    EXPECT_EQ(Shells("TestAP"), 1);
}

TEST_F(CannonTest, TwoRequestsInOneFrameFireOneShellThatKnowsItsTank) {
    scene.MakeHud();
    SimpleTankStatus& tank = scene.Spawn({.name = "Enemy"});
    scene.Frames(1);
    SimpleCannon& cannon = CannonOf(tank);
    cannon.MobileFire();
    // No frame runs between the two requests, so the reload flag set by the first shot must
    // already block this one.
    tank.mainBody->GetComponent<SimpleTankController>()->Fire();
    EXPECT_EQ(Shells("TestAP"), 1);
    EXPECT_EQ(Shells("TestFlash"), 1);
    ASSERT_TRUE(cannon.simpleBullet);
    EXPECT_EQ(cannon.simpleBullet->tankStatus.get(), &tank);
    EXPECT_FALSE(cannon.simpleHEBullet);
}

TEST_F(CannonTest, AHighExplosiveGunHandsItsShellTheAttacker) {
    scene.MakeHud();
    SimpleTankStatus& tank = scene.Spawn({.name = "Karl", .karl = true});
    scene.Frames(1);
    SimpleCannon& cannon = CannonOf(tank);
    cannon.MobileFire();
    EXPECT_EQ(Shells("TestHE"), 1);
    ASSERT_TRUE(cannon.simpleHEBullet);
    EXPECT_EQ(cannon.simpleHEBullet->tankStatus.get(), &tank);
    EXPECT_FALSE(cannon.simpleBullet);
}

TEST_F(CannonTest, AShotKicksTheHullBackAndTheBarrelRecoilsOnce) {
    scene.MakeHud();
    SimpleTankStatus& tank = scene.Spawn({.name = "Enemy", .reloadTime = 0.5f});
    // This scene has no ground, so with gravity on the hull would be falling while the kick is
    // measured.
    tank.mainBody->GetComponent<engine::Rigidbody>()->SetUseGravity(false);
    scene.Frames(1);
    SimpleCannon& cannon = CannonOf(tank);
    auto& barrel = *cannon.recoil_Brake_CS;
    const glm::vec3 rest = barrel.transform().localPosition();
    cannon.MobileFire();
    EXPECT_FALSE(barrel.isReady);
    EXPECT_FLOAT_EQ(barrel.transform().localPosition().z, rest.z);  // the curve starts at 0
    scene.Frames(12);                                               // 0.2 s: fully back
    EXPECT_NEAR(barrel.transform().localPosition().z, rest.z - barrel.Recoil_Length, 0.05f);
    const glm::vec3 kick = tank.mainBody->GetComponent<engine::Rigidbody>()->velocity();
    EXPECT_LT(glm::dot(kick, cannon.transform().forward()), -0.5f);
    // A reload of 0.5 s ends inside the 1 s motion: the next shot does not restart it.
    scene.Seconds(0.4f);
    // This shot comes 0.6 s after the first, with the gun loaded but the barrel still moving. At
    // 1.1 s the first motion is over, whereas a motion restarted here would be only half done and
    // isReady still false.
    cannon.MobileFire();
    scene.Seconds(0.5f);
    EXPECT_TRUE(barrel.isReady);
    EXPECT_EQ(barrel.transform().localPosition(), rest);
    // Without a curve in the data, the built-in one is used and said so once per barrel.
    EXPECT_EQ(log.Count("'Motion Curve' is not set correctly in 'Recoil_Brake_CS'."), 1);
}

TEST_F(CannonTest, TheKeyboardDrivesAndFiresATankWithoutAnAi) {
    // Space fires; as the battle's test key it would also end the battle.
    scene.MakeHud().score->testKeys = false;
    SimpleTankStatus& player = scene.Spawn({.name = "Player", .player = true});
    SimpleTankStatus& enemy = scene.Spawn({.name = "Enemy"}, {0, 0, 50});
    scene.Frames(1);
    auto* controller = player.mainBody->GetComponent<SimpleTankController>();
    auto* enemyController = enemy.mainBody->GetComponent<SimpleTankController>();
    EXPECT_FALSE(controller->isAI);
    EXPECT_TRUE(enemyController->isAI);  // marked by its AI at creation
    scene.input->QueueKey(engine::Key::W, true);
    scene.input->QueueKey(engine::Key::Space, true);
    scene.Seconds(0.5f);
    EXPECT_GT(controller->vertical, 0.5f);
    EXPECT_FLOAT_EQ(enemyController->vertical, 0.0f);
    EXPECT_EQ(Shells("TestAP"), 1);
    // Once the battle is over the drive is frozen.
    MobileInput::instance->StopController();
    // W is still held down, so the zero comes from the stopped controller and not from a released
    // key.
    scene.Frames(1);
    EXPECT_FLOAT_EQ(controller->vertical, 0.0f);
}

}  // namespace
