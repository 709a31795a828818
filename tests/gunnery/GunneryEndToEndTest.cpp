#include "LogCapture.h"
#include "gunnery/GunneryScenes.h"

#include "ai/AI.h"
#include "combat/SimpleBullet.h"
#include "combat/SimpleTankStatus.h"
#include "gunnery/Hit_Card_CS.h"
#include "platform/core/MathUtil.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace gunnery_scenes;
using Halvard::Gearwork::Hit_Card_CS;

namespace {

// One of the game's player tanks on flat ground with the battle HUD, and the game's weakest
// enemy standing still 70 units ahead, its front plate toward the player. A scripted run of keys
// and mouse: point at the enemy, G to lock, wait for the gun to come on target, click to fire.
TEST(GunneryEndToEnd, ThePlayerLocksAnEnemyFiresWhenOnTargetAndTheCardMatchesTheCombatResult) {
    LogCapture log;
    vehicle_scenes::VehicleWorld scene(7);
    scene.input->SetMousePresent(true);
    scene.Ground();
    std::string error;
    engine::GameObject* hud =
        scene.world->Instantiate(*scene.world->templates().FindTemplate("BattleHud", error));
    ASSERT_NE(hud, nullptr) << error;
    // The weakest enemy, held still with its AI off.
    engine::GameObject* scout =
        scene.world->Instantiate(*scene.world->templates().FindTemplate("EnemyTank0", error));
    ASSERT_NE(scout, nullptr) << error;
    SimpleTankStatus& enemy = *scout->GetComponent<SimpleTankStatus>();
    enemy.mainBody->transform().SetPositionAndRotation({4.0f, 0.5f, 70.0f},
                                                       engine::math::Euler({0.0f, 180.0f, 0.0f}));
    enemy.mainBody->GetComponent<engine::Rigidbody>()->SetIsKinematic(true);
    enemy.mainBody->GetComponentInChildren<AI>()->SetEnabled(false);
    engine::GameObject& tank = scene.PlayerTank("PlayerTank03", {0.0f, 1.2f, 0.0f}, 0.0f);
    scene.Seconds(1.5f);  // the wheels grow and the tank settles
    auto& turret = vehicle_scenes::At<Turret_Horizontal_CS>(tank, "MainBody/Turret/Turret_Base");
    auto& gun = *turret.cannonScript;
    auto& player = *tank.GetComponent<SimpleTankStatus>();
    auto& card = *hud->transform().Find("HitInfo")->gameObject().GetComponent<Hit_Card_CS>();

    std::optional<ShellStrike> strike;
    const auto id = SimpleBullet::StrikeEvent.Subscribe([&](const ShellStrike& s) {
        if (s.shooter == &player && !strike) {
            strike = s;
        }
    });

    // Point at the enemy's front plate through the third-person camera and press G.
    engine::Camera* eye = engine::Camera::Main(*scene.world);
    ASSERT_NE(eye, nullptr);
    const glm::vec3 plate = enemy.mainBody->transform().Find("Armor_Front")->position();
    const glm::vec3 onScreen = eye->WorldToScreenPoint(plate);
    scene.input->QueueMouseMove({onScreen.x, onScreen.y});
    scene.Keys({engine::Key::G}, true);
    scene.Frames(1);
    scene.Keys({engine::Key::G}, false);
    scene.Frames(1);
    ASSERT_EQ(turret.mode, 2);
    ASSERT_NE(turret.targetTransform.get(), nullptr);
    EXPECT_EQ(&turret.targetTransform->transform().root().gameObject(), &enemy.gameObject());
    EXPECT_TRUE(gun.isAutoAngle);

    // Wait until both motors have settled on the target.
    int frames = 0;
    while (frames < 600 && !(turret.OpenFire_Flag && std::fabs(turret.Current_Rate) < 0.01f &&
                             std::fabs(gun.Current_Rate) < 0.01f)) {
        scene.Frames(1);
        ++frames;
    }
    ASSERT_LT(frames, 600) << "the gun never came on target";
    EXPECT_GT(frames, 10);  // it had to turn: the enemy stands off the hull's axis

    // Click.
    scene.input->QueueMouseButton(0, true);
    scene.Frames(1);
    scene.input->QueueMouseButton(0, false);
    engine::GameObject* shell = scene.world->Find("GunShell");
    ASSERT_NE(shell, nullptr);
    EXPECT_TRUE(shell->CompareTag("Finish"));
    auto& flight = *shell->GetComponent<Bullet_Control_CS>();
    ASSERT_TRUE(flight.rider);
    EXPECT_TRUE(flight.thisRigidbody->useGravity());
    const engine::Ref<engine::GameObject> inFlight(shell);
    const float launchRise = flight.thisRigidbody->velocity().y;
    float lastRise = launchRise;
    for (int i = 0; i < 120 && !strike; ++i) {
        if (inFlight) {
            lastRise = flight.thisRigidbody->velocity().y;
        }
        scene.Steps(1);
    }
    SimpleBullet::StrikeEvent.Unsubscribe(id);
    ASSERT_TRUE(strike.has_value()) << "the shell never struck";
    EXPECT_LT(lastRise, launchRise - 1.0f);  // it fell on its way
    EXPECT_EQ(strike->target, &enemy);
    EXPECT_EQ(strike->result, ShellStrike::Result::Penetrated);
    EXPECT_FLOAT_EQ(strike->thickNess, 60.0f);
    EXPECT_LT(strike->incidentAngle, 10.0f);

    // The card, the log line and the combat model tell the same story.
    EXPECT_EQ(card.strikeCount, 1);
    EXPECT_EQ(card.lastLine, Hit_Card_CS::Describe(*strike, false));
    EXPECT_EQ(log.Count(card.lastLine), 1);
    EXPECT_FLOAT_EQ(card.lastAngle, strike->incidentAngle);
    EXPECT_FLOAT_EQ(card.lastThickness, 60.0f);
    EXPECT_FLOAT_EQ(card.lastPenetration, strike->randomPenetration);
    EXPECT_EQ(card.lastDamage, strike->damage);
    EXPECT_EQ(card.lastResult, "penetrated");
    EXPECT_GT(strike->damage, 0);
    EXPECT_EQ(enemy.currentHP, enemy.fullHP - strike->damage);
    EXPECT_TRUE(card.card->activeSelf());
    // One shot, one strike: the vehicle shell made no blast and no second hit.
    scene.Seconds(1.0f);
    EXPECT_EQ(card.strikeCount, 1);
    EXPECT_EQ(enemy.currentHP, enemy.fullHP - strike->damage);
}

}  // namespace
