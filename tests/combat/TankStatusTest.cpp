/*
 * Sends hits through TakeDamge and checks where each one ends up: in the tank's hit points, its
 * AI, the HUD and the battle manager's registry. The route depends on who is hit and by whom. A
 * hit on the player goes to the taken-damage pop-up, a hit by the player goes to the dealt-damage
 * pop-up and total, and a hit between enemies reaches the HUD only if it kills. Pop-ups and
 * sliding bars need time, so those tests let seconds pass before they read the final values.
 */
#include "LogCapture.h"
#include "battle/BattleScenes.h"

#include "core/Constants.h"
#include "platform/physics/Rigidbody.h"

#include <gtest/gtest.h>

using battle_scenes::BattleWorld;
using battle_scenes::TankSpec;

namespace {

// A player and two enemies registered with the battle manager, and the compact HUD.
class TankStatusTest : public ::testing::Test {
  protected:
    void SetUp() override {
        hud = scene.MakeHud();
        player = &scene.Spawn({.name = "Player", .player = true}, {0, 0, 0});
        enemy = &scene.Spawn({.name = "Enemy"}, {0, 0, 40});
        other = &scene.Spawn({.name = "Other"}, {20, 0, 40});
        for (SimpleTankStatus* tank : {player, enemy, other}) {
            hud.manager->AddTank(*tank);
        }
        // The count covers enemies alone, while the registry holds all three tanks; one enemy
        // death therefore leaves a count of 1 and a registry of 2.
        hud.score->SetTankCountAndText(2);
        scene.Frames(1);
    }

    LogCapture log;
    BattleWorld scene;
    battle_scenes::Hud hud;
    SimpleTankStatus* player = nullptr;
    SimpleTankStatus* enemy = nullptr;
    SimpleTankStatus* other = nullptr;
};

// A hit kills when it is at least as large as the hit points left. Because a kill does not write
// the hit points, isAlive is the value that tells a dead tank, not currentHP.
TEST_F(TankStatusTest, DamageOneBelowTheHitPointsLeavesOneAndEqualDamageKills) {
    enemy->TakeDamge(749, *other);
    EXPECT_EQ(enemy->currentHP, 1);
    EXPECT_TRUE(enemy->isAlive);
    other->TakeDamge(750, *enemy);
    EXPECT_EQ(other->currentHP, 750);  // a kill leaves the hit points as they were
    EXPECT_FALSE(other->isAlive);
}

TEST_F(TankStatusTest, PlayerHitsGoToTheTakenDamagePopupAndTheBar) {
    player->TakeDamge(120, *enemy);
    EXPECT_EQ(player->currentHP, 630);
    EXPECT_EQ(player->attackEnemy.get(), enemy);
    EXPECT_EQ(hud.score->damageHUD->text, "-120");
    EXPECT_TRUE(hud.score->damageHUD->gameObject().activeSelf());
    scene.Seconds(2.2f);
    EXPECT_FLOAT_EQ(hud.score->playerHpBar->value(), 630.0f);
    EXPECT_EQ(hud.score->hpText->text, "630/750");
    EXPECT_EQ(hud.score->allDamage, 0);  // damage taken is not damage dealt
}

TEST_F(TankStatusTest, PlayerDeathReportsTheHitPointsLeftAndLosesTheBattle) {
    player->TakeDamge(700, *enemy);
    // Only 50 points are left, so 175 is lethal but is reported as 50; otherwise the pop-up would
    // read -875.
    player->TakeDamge(175, *enemy);
    EXPECT_FALSE(player->isAlive);
    // The first pop-up is still showing: it adds the 50 points that were left.
    EXPECT_EQ(hud.score->damageHUD->text, "-750");
    EXPECT_TRUE(hud.hub->isGameOver);
    EXPECT_TRUE(player->explosionEffect->activeSelf());
    EXPECT_TRUE(hud.score->gameOverTween->isOpen());
    // Two enemies are still alive, so the player comes third.
    EXPECT_EQ(hud.score->gameOverTween->transform()
                  .Find("Text")
                  ->gameObject()
                  .GetComponent<engine::Text>()
                  ->text,
              "RANK 3/20");
    // The player's tank stays registered and no enemy-death event is raised.
    EXPECT_EQ(hud.manager->tankList.size(), 3u);
    // The turret's rigid body is looked for after a frame has run, not straight after the lethal
    // hit.
    scene.Frames(1);
    EXPECT_NE(player->mainBody->transform()
                  .Find("Turret_Base")
                  ->gameObject()
                  .GetComponent<engine::Rigidbody>(),
              nullptr);  // blown off
}

TEST_F(TankStatusTest, EnemyHitByThePlayerPopsUpTheDamageAndCountsItIntoTheTotal) {
    enemy->TakeDamge(175, *player);
    EXPECT_EQ(enemy->currentHP, 575);
    EXPECT_EQ(hud.score->playerDamageHUD->text, "-175");
    EXPECT_TRUE(hud.score->playerDamageHUD->gameObject().activeSelf());
    // Both tallies are kept on the tank that was hit, and they later decide whether its AI turns
    // on the player.
    EXPECT_EQ(enemy->hitByPlayerCount, 1);
    EXPECT_EQ(enemy->damageByPlayer, 175);
    scene.Seconds(0.6f);
    EXPECT_EQ(enemy->healthBar->value(), 575);  // the floating bar slides in 0.5 s
    // Dealt damage is read from the total once the pop-up has closed, 2.7 s after the hit.
    scene.Seconds(2.1f);
    EXPECT_EQ(hud.score->allDamage, 175);
    EXPECT_EQ(hud.score->damageText->text, "175");
    EXPECT_FALSE(hud.score->playerDamageHUD->gameObject().activeSelf());
}

TEST_F(TankStatusTest, EnemyKilledByThePlayerCountsAKillAndDiesOnce) {
    int deaths = 0;
    bool aliveSeen = true;
    size_t registrySeen = 0;
    // The state is copied inside the callback because the tank has left the registry by the time
    // TakeDamge returns. Starting aliveSeen at true makes the test fail if the event is never
    // raised.
    hud.manager->TankDieEvent.Subscribe([&] {
        ++deaths;
        aliveSeen = enemy->isAlive;
        registrySeen = hud.manager->tankList.size();
    });
    enemy->TakeDamge(500, *player);
    enemy->TakeDamge(400, *player);  // 250 were left
    // The tank is already dead, so this hit must not raise the event, count a kill or add damage
    // again.
    enemy->TakeDamge(400, *player);  // a second lethal hit in the same step
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(aliveSeen);      // subscribers see the tank dead...
    EXPECT_EQ(registrySeen, 3u);  // ...and still registered
    EXPECT_EQ(hud.manager->tankList.size(), 2u);
    EXPECT_EQ(hud.score->killCount, 1);
    EXPECT_EQ(hud.score->killedText->text, "1");
    EXPECT_EQ(hud.score->tankCount, 1);
    EXPECT_EQ(hud.score->tankCountText->text, "1");
    EXPECT_EQ(enemy->selfAI->aiState, AIState::Dead);
    EXPECT_FALSE(enemy->simpleTank->enabled());
    EXPECT_FALSE(enemy->healthBar->enabled());
    // A switched-off drive leaves its last torques on the wheels, so it is the kinematic body that
    // keeps the wreck from being driven on.
    EXPECT_TRUE(enemy->mainBody->GetComponent<engine::Rigidbody>()->isKinematic());
    EXPECT_EQ(enemy->mainBody->layer(), Layers::Default);
    EXPECT_TRUE(enemy->explosionEffect->activeSelf());
    scene.Seconds(3.0f);
    EXPECT_EQ(hud.score->allDamage, 750);  // 500 + the 250 that were left
}

TEST_F(TankStatusTest, EnemyOnEnemyHitsReachTheHudOnlyAsAnEnemyDeath) {
    other->TakeDamge(300, *enemy);
    // After the first hit 450 points are left, so 500 kills. The enemy count drops, but the player
    // gets no kill.
    other->TakeDamge(500, *enemy);
    EXPECT_FALSE(other->isAlive);
    EXPECT_EQ(other->hitByPlayerCount, 0);
    EXPECT_EQ(hud.score->tankCount, 1);
    EXPECT_EQ(hud.score->killCount, 0);
    EXPECT_FALSE(hud.score->playerDamageHUD->gameObject().activeSelf());
    EXPECT_FALSE(hud.score->damageHUD->gameObject().activeSelf());
    // Leaves time for a pop-up to run out, so that damage wrongly credited to the player would
    // show in the total.
    scene.Seconds(2.0f);
    EXPECT_EQ(hud.score->allDamage, 0);
}

TEST_F(TankStatusTest, DeadTanksIgnoreHitsAndKeepTheirLastAttacker) {
    other->TakeDamge(800, *enemy);
    other->TakeDamge(10, *player);
    EXPECT_EQ(other->attackEnemy.get(), enemy);
    EXPECT_EQ(other->hitByPlayerCount, 0);
}

TEST_F(TankStatusTest, ZeroDamageFromThePlayerStillCountsAsAHit) {
    // Zero is not skipped: the counter, the pop-up and the AI all react as to any other hit.
    enemy->TakeDamge(0, *player);
    EXPECT_EQ(enemy->hitByPlayerCount, 1);
    EXPECT_EQ(enemy->currentHP, 750);
    EXPECT_EQ(hud.score->playerDamageHUD->text, "-0");
    EXPECT_EQ(enemy->selfAI->aiState, AIState::Chase);  // a wandering AI turns on the player
    EXPECT_EQ(enemy->selfAI->currentEnemyStatus.get(), player);
}

TEST_F(TankStatusTest, FromTheFourthPlayerHitOrPast500DamageThePlayerIsRetargeted) {
    AI& ai = *enemy->selfAI;
    enemy->TakeDamge(10, *player);
    ASSERT_EQ(ai.currentEnemyStatus.get(), player);
    // Chasing another tank: hits two and three leave the target alone, the fourth does not.
    ai.SetTarget(*other);
    enemy->TakeDamge(10, *player);
    enemy->TakeDamge(10, *player);
    EXPECT_EQ(ai.currentEnemyStatus.get(), other);
    enemy->TakeDamge(10, *player);
    EXPECT_EQ(ai.currentEnemyStatus.get(), player);

    // Damage: exactly 500 does not trigger, 501 does.
    AI& ai2 = *other->selfAI;
    other->TakeDamge(250, *player);
    ai2.SetTarget(*enemy);
    other->TakeDamge(250, *player);
    EXPECT_EQ(ai2.currentEnemyStatus.get(), enemy);
    // This is only the third hit, so the count cannot be the cause: the total of 501 is. The tank
    // still has 249 points and is alive to react.
    other->TakeDamge(1, *player);
    EXPECT_EQ(ai2.currentEnemyStatus.get(), player);
}

TEST_F(TankStatusTest, AChasingEnemyHitByAnotherEnemyKeepsItsTarget) {
    enemy->selfAI->SetTarget(*player);
    // One hit from another enemy does not pull a chasing AI off its target, unlike a wandering
    // one.
    enemy->TakeDamge(100, *other);
    EXPECT_EQ(enemy->selfAI->currentEnemyStatus.get(), player);
    EXPECT_EQ(enemy->healthBar->value(), 650);  // set at once, no tween
    // A wandering one turns on whoever hit it.
    other->TakeDamge(100, *enemy);
    EXPECT_EQ(other->selfAI->currentEnemyStatus.get(), enemy);
}

// Does without the fixture because the upgrade level and the selected tank must be stored before
// the HUD and the tanks are made. Level 3 raises 750 hit points to 1050.
TEST(TankStatusSetup, HitPointUpgradeRaisesThePlayersFullHitPointsAndTheHud) {
    LogCapture log;
    BattleWorld scene;
    scene.prefs.SetInt(Constants::PerTank(Constants::HpLevel, 3), 3);
    scene.Carrier().selectTankId = 3;
    battle_scenes::Hud hud = scene.MakeHud();
    SimpleTankStatus& player = scene.Spawn({.name = "Player(Clone)", .player = true});
    SimpleTankStatus& enemy = scene.Spawn({.name = "Enemy"}, {0, 0, 30});
    scene.Frames(1);
    EXPECT_EQ(player.fullHP, 1050);
    EXPECT_EQ(player.currentHP, 1050);
    EXPECT_TRUE(player.isPlayer);
    EXPECT_FLOAT_EQ(hud.score->playerHpBar->maxValue(), 1050.0f);
    EXPECT_EQ(hud.score->hpText->text, "1050/1050");
    // The "(Clone)" ending of the object's name is dropped for display.
    EXPECT_EQ(hud.score->nameText->text, "Player");
    EXPECT_EQ(hud.score->cameraCS.get(), player.cameraCS.get());
    EXPECT_EQ(player.simpleTurret.get(), player.mainBody->GetComponent<SimpleTurret>());
    // The player's hit points are shown in the HUD bar, so code that uses healthBar must expect it
    // to be empty here.
    EXPECT_FALSE(player.healthBar);
    // The enemy is not upgraded and shows its hit points in its floating bar.
    EXPECT_EQ(enemy.fullHP, 750);
    EXPECT_FALSE(enemy.isPlayer);
    ASSERT_TRUE(enemy.healthBar);
    EXPECT_EQ(enemy.healthBar->maxValue(), 750);
    EXPECT_EQ(enemy.healthBar->value(), 750);
}

TEST(TankStatusSetup, ArmourPlatesFindTheirTankAndAreInvisible) {
    LogCapture log;
    BattleWorld scene;
    // No frame is run before the checks, so the plate must have its tank and be hidden by the time
    // Spawn returns.
    SimpleTankStatus& tank = scene.Spawn({.name = "Enemy", .thickness = 95});
    Armor* plate =
        tank.mainBody->transform().Find("ArmorFront")->gameObject().GetComponent<Armor>();
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->tankStatus.get(), &tank);
    EXPECT_FLOAT_EQ(plate->thickNess, 95.0f);
    EXPECT_FALSE(plate->GetComponent<engine::MeshRenderer>()->enabled());
}

}  // namespace
