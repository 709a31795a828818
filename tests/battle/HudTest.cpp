/*
 * Checks the battle's on-screen display, the hiding of enemies outside the view and the gem pickup
 * in a simulated world, without the game binary. A test calls a component or queues a key, lets
 * simulated time pass with Frames or Seconds, and then reads the component's state. The display
 * tests share a fixture that builds a new world and HUD for each of them, while the last two tests
 * set up their own. Many checks depend on the total time stepped so far, so changing one step
 * shifts the meaning of those after it.
 */
#include "LogCapture.h"
#include "battle/BattleScenes.h"

#include "battle/Gem.h"
#include "battle/VisibleController.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <string>

using battle_scenes::BattleWorld;

namespace {

class HudTest : public ::testing::Test {
  protected:
    void SetUp() override {
        hud = scene.MakeHud();
        score = hud.score;
    }

    // Members are built in this order and destroyed in reverse, so the log exists before the world
    // and outlives it.
    LogCapture log;
    BattleWorld scene;
    battle_scenes::Hud hud;
    // A shortcut to hud.score, set in SetUp; the fixture does not own it.
    ScoreManager* score = nullptr;
};

TEST_F(HudTest, CreationRemembersTheTakenPopupAndScalesTheRise) {
    // Checked before the second world further down builds a HUD of its own.
    EXPECT_EQ(ScoreManager::instance, score);
    EXPECT_FLOAT_EQ(score->flyHeight, 55.0f);  // 1080 pixels high
    EXPECT_EQ(score->startDmageColor, glm::vec4(1.0f, 0.2f, 0.2f, 1.0f));
    EXPECT_EQ(score->startDamagePos, score->damageHUD->GetComponent<engine::UiRect>()->position());
    BattleWorld small(1, 1280, 720);
    // The rise is 55 pixels on a screen 1080 high and scales with the height: 720 * 55 / 1080 is
    // about 36.7.
    EXPECT_FLOAT_EQ(small.MakeHud().score->flyHeight, 720.0f * 55.0f / 1080.0f);
}

TEST_F(HudTest, ASecondHitWhileThePopupShowsRaisesItsNumberWithoutRestartingIt) {
    auto* rect = score->damageHUD->GetComponent<engine::UiRect>();
    score->ShowDamageHUD(120);
    EXPECT_EQ(score->damageHUD->text, "-120");
    scene.Seconds(1.0f);
    // Height and opacity are noted halfway through the popup, so that a restart by the second hit
    // would show as a drop in one and a jump in the other.
    const float risen = rect->position().y - score->startDamagePos.y;
    const float alpha = score->damageHUD->color.a;
    EXPECT_GT(risen, 20.0f);
    EXPECT_LT(alpha, 0.9f);
    score->ShowDamageHUD(80);
    // The popup shows the running sum, 120 + 80.
    EXPECT_EQ(score->damageHUD->text, "-200");
    EXPECT_EQ(score->currentDamge, 200);
    scene.Frames(1);
    EXPECT_GE(rect->position().y - score->startDamagePos.y, risen);  // not back at the start
    EXPECT_LE(score->damageHUD->color.a, alpha);
    // Only about 1.07 s have passed since the second hit, so a popup that had started again would
    // still be showing.
    scene.Seconds(1.05f);  // 2 s after the first hit
    EXPECT_FALSE(score->damageHUD->gameObject().activeSelf());
    // The sum must be cleared when the popup closes, or the next hit of 30 would show -230.
    EXPECT_EQ(score->currentDamge, 0);
    EXPECT_NEAR(rect->position().y - score->startDamagePos.y, 55.0f, 0.01f);
    // The next hit starts afresh where it began, at full colour.
    score->ShowDamageHUD(30);
    EXPECT_EQ(score->damageHUD->text, "-30");
    EXPECT_EQ(rect->position(), score->startDamagePos);
    EXPECT_FLOAT_EQ(score->damageHUD->color.a, 1.0f);
}

TEST_F(HudTest, DealtDamageFliesFromTheFrontSightIntoTheTotal) {
    auto* popup = score->playerDamageHUD->GetComponent<engine::UiRect>();
    const glm::vec3 sight = hud.frontSight->position();
    score->ShowPlayerDamageHUD(175);
    EXPECT_EQ(score->playerDamageHUD->text, "-175");
    // The popup appears 55 pixels above the front sight, and by 0.73 s it has climbed to 110.
    EXPECT_NEAR(popup->position().y, sight.y + 55.0f, 1e-3f);
    scene.Seconds(0.73f);
    EXPECT_NEAR(popup->position().y, sight.y + 110.0f, 1.0f);
    EXPECT_EQ(score->playerDamageHUD->text, "-175");
    // This brings the time to 0.78 s, just past the moment when the number changes from a loss
    // into a gain for the total.
    scene.Seconds(0.05f);
    EXPECT_EQ(score->playerDamageHUD->text, "+175");
    scene.Seconds(0.74f);
    const glm::vec3 total = score->damageText->GetComponent<engine::UiRect>()->position();
    // At 1.52 s the popup has arrived 5% of the screen width to the right of the total, which is
    // 96 pixels at 1920.
    EXPECT_NEAR(popup->position().x, total.x + 1920.0f * 0.05f, 1.0f);
    EXPECT_NEAR(popup->position().y, total.y, 1.0f);
    EXPECT_FALSE(score->playerDamageHUD->gameObject().activeSelf());
    scene.Seconds(1.0f);
    EXPECT_EQ(score->allDamage, 175);
    EXPECT_EQ(score->damageText->text, "175");
}

TEST_F(HudTest, DamageDealtBehindTheCameraCountsWithoutAPopup) {
    // A negative z stands for a sight behind the camera, where a popup would have no sensible
    // place on the screen.
    hud.frontSight->z = -3.0f;
    score->ShowPlayerDamageHUD(90);
    EXPECT_FALSE(score->playerDamageHUD->gameObject().activeSelf());
    scene.Seconds(0.5f);
    EXPECT_GT(score->allDamage, 0);
    EXPECT_LT(score->allDamage, 90);  // counting up over 1 s
    // 1.1 s in all, so the count that takes 1 s has ended.
    scene.Seconds(0.6f);
    EXPECT_EQ(score->allDamage, 90);
}

TEST_F(HudTest, HitPointTextShowsFractionsWhileTheBarSlides) {
    score->InitPlayerHpBar(750.0f, "Tiger(Clone)", nullptr);
    // The suffix of a spawned copy is cut from the name shown to the player.
    EXPECT_EQ(score->nameText->text, "Tiger");
    EXPECT_EQ(score->hpText->text, "750/750");
    score->TakeDamage(125);
    scene.Seconds(0.5f);
    const std::string sliding = score->hpText->text;
    // At 0.5 s the bar is still on its way from 750 to 625, and the text follows it with decimals.
    EXPECT_NE(sliding.find('.'), std::string::npos) << sliding;
    EXPECT_EQ(sliding.substr(sliding.find('/')), "/750");
    // A second hit first completes the running slide.
    score->TakeDamage(25);
    // 750 - 125 = 625: the bar jumps to the end of the first slide, so the second one starts from
    // a whole result and ends at 600.
    EXPECT_FLOAT_EQ(score->playerHpBar->value(), 625.0f);
    scene.Seconds(2.1f);
    EXPECT_EQ(score->hpText->text, "600/750");
}

TEST_F(HudTest, TheLastEnemyDeathWinsAndANameWithoutSuffixStaysWhole) {
    score->InitPlayerHpBar(500.0f, "Panzer", nullptr);
    EXPECT_EQ(score->nameText->text, "Panzer");
    score->SetTankCountAndText(2);
    score->EnemyTankDied();
    EXPECT_EQ(score->tankCountText->text, "1");
    // With one enemy left the victory must not be announced yet.
    EXPECT_EQ(log.Count("游戏胜利！"), 0);
    score->EnemyTankDied();
    EXPECT_EQ(log.Count("游戏胜利！"), 1);
    EXPECT_TRUE(score->gameWinTween->isOpen());
    EXPECT_TRUE(hud.hub->isGameOver);
    EXPECT_FALSE(hud.manager->isGaming);
    EXPECT_TRUE(SoundManager::instance->win->isPlaying());
}

// Space is both the gun's trigger and a test key that loses the battle; the battle scene
// ships with the test key off.
TEST_F(HudTest, SpaceLosesTheBattleOnlyWhileTheTestKeysAreOn) {
    EXPECT_TRUE(score->testKeys);  // the component's default
    score->testKeys = false;
    // The key goes through the input queue and takes effect in the next frame, so a frame has to
    // run before the checks.
    scene.input->QueueKey(engine::Key::Space, true);
    scene.Frames(1);
    EXPECT_FALSE(score->gameOverTween->isOpen());
    EXPECT_FALSE(hud.hub->isGameOver);
    // The key must be released and a frame run, so that the next press counts as a new one.
    scene.input->QueueKey(engine::Key::Space, false);
    scene.Frames(1);

    score->testKeys = true;
    scene.input->QueueKey(engine::Key::Space, true);
    scene.Frames(1);
    EXPECT_TRUE(score->gameOverTween->isOpen());
    EXPECT_TRUE(hud.hub->isGameOver);
    EXPECT_TRUE(SoundManager::instance->gameOver->isPlaying());
    // Also after the end: the panel is toggled again.
    scene.input->QueueKey(engine::Key::Space, false);
    scene.Seconds(0.5f);
    scene.input->QueueKey(engine::Key::Space, true);
    scene.Frames(1);
    // The panel was open, so the second press closes it.
    EXPECT_FALSE(score->gameOverTween->isOpen());
}

TEST(VisibleControllerTest, AnEnemyOffScreenHidesItsBarAndDetailButNotItsHull) {
    LogCapture log;
    BattleWorld scene;
    scene.MakeHud();
    SimpleTankStatus& enemy = scene.Spawn({.name = "Enemy"}, {0, 0, 30});
    // A kinematic body is not moved by forces, so the enemy stays 30 units ahead of the camera.
    enemy.mainBody->GetComponent<engine::Rigidbody>()->SetIsKinematic(true);
    engine::GameObject& eye = scene.world->CreateObject("Eye");
    eye.transform().SetPosition({0.0f, 3.0f, 0.0f});
    eye.AddComponent<engine::Camera>();
    scene.Frames(2);
    auto* controller = enemy.mainBody->GetComponent<VisibleController>();
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(controller->hpBar);
    EXPECT_EQ(controller->mainBodyRenderer.get(),
              enemy.mainBody->GetComponent<engine::MeshRenderer>());
    // The hull's own entry is emptied; plates (disabled at creation) are not listed.
    int listed = 0;
    // Emptied entries remain in the list, so only those that still refer to a renderer are
    // counted.
    for (const auto& renderer : controller->meshRenderers) {
        listed += renderer ? 1 : 0;
        EXPECT_NE(renderer.get(), controller->mainBodyRenderer.get());
    }
    EXPECT_EQ(listed, 2);  // the two track belts
    EXPECT_TRUE(controller->hpBar->activeSelf());

    eye.transform().SetEulerAngles({0.0f, 180.0f, 0.0f});  // look away
    scene.Frames(2);
    EXPECT_FALSE(controller->hpBar->activeSelf());
    // The hull's renderer has to stay on, as it is kept out of the list that gets switched off.
    EXPECT_TRUE(controller->mainBodyRenderer->enabled());
    for (const auto& renderer : controller->meshRenderers) {
        if (renderer) {
            EXPECT_FALSE(renderer->enabled());
        }
    }
    eye.transform().SetEulerAngles({0.0f, 0.0f, 0.0f});
    scene.Frames(2);
    EXPECT_TRUE(controller->hpBar->activeSelf());
    for (const auto& renderer : controller->meshRenderers) {
        if (renderer) {
            EXPECT_TRUE(renderer->enabled());
        }
    }
}

TEST(GemTest, SpinsAndFloatsAwayWhenTouched) {
    LogCapture log;
    BattleWorld scene;
    engine::GameObject& gem = scene.world->CreateObject("Gem");
    gem.transform().SetPosition({0.0f, 1.0f, 0.0f});
    auto* trigger = gem.AddComponent<engine::SphereCollider>();
    trigger->SetIsTrigger(true);
    auto* component = gem.AddComponent<Gem>();
    component->upDistance = 2.0f;
    scene.Frames(1);
    EXPECT_GE(component->rotateSpeed, 10.0f);
    EXPECT_LE(component->rotateSpeed, 30.0f);
    const float before = gem.transform().eulerAngles().y;
    scene.Seconds(1.0f);
    // DeltaAngle copes with the step from 360 to 0: from 350 to 10 it gives 20. A turn of 10 to 30
    // degrees in one second is far below the 180 at which the direction would become unclear.
    EXPECT_NEAR(engine::math::DeltaAngle(before, gem.transform().eulerAngles().y),
                component->rotateSpeed * 1.0f, 0.5f);

    // The Ref turns false once its object is destroyed, which a plain pointer could not show.
    const engine::Ref<engine::GameObject> object(&gem);
    // The trigger hook is called directly, so no second body has to be moved into the gem.
    engine::ComponentHooks::TriggerEnter(*component, *trigger);
    scene.Seconds(0.25f);
    EXPECT_TRUE(object);
    // The gem started at y 1, so after 0.25 s it has covered more than half of its upDistance of 2
    // and still exists; by 0.35 s it is gone.
    EXPECT_GT(gem.transform().position().y, 2.0f);
    scene.Seconds(0.1f);
    EXPECT_FALSE(object);
}

}  // namespace
