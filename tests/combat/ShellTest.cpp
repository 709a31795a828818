#include "LogCapture.h"
#include "battle/BattleScenes.h"

#include "combat/SimpleBullet.h"
#include "combat/SimpleHEBullet.h"
#include "platform/core/MathUtil.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using battle_scenes::BattleWorld;

namespace {

// Shells judged on contacts made by hand, so that angles and draws are exact: a shell flying
// along +Z strikes the front plate of a target tank (or its hull, or the ground).
class ShellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        hud = scene.MakeHud();
        shooter = &scene.Spawn({.name = "Shooter", .player = true}, {0, 0, -50});
        target = &scene.Spawn({.name = "Target"}, {0, 0, 0});
        scene.Frames(1);
        plate = &target->mainBody->transform().Find("ArmorFront")->gameObject();
    }

    template <class Shell>
    Shell& Fire(const char* templ) {
        std::string error;
        auto shellTemplate = scene.world->templates().FindTemplate(templ, error);
        engine::GameObject* object = scene.world->Instantiate(
            *shellTemplate, glm::vec3(0.0f, 1.0f, -3.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        Shell& shell = *object->GetComponent<Shell>();
        shell.tankStatus = shooter;
        // Start runs in the next frame's start pass; a frame shorter than a physics step
        // moves nothing.
        scene.world->Frame(0.001f);
        return shell;
    }

    // A contact with `object` whose normal points back at the shell, `degrees` off square.
    static engine::Collision Contact(engine::GameObject& object, float degrees) {
        engine::Collision c;
        c.gameObject = &object;
        c.transform = &object.transform();
        c.collider = object.GetComponent<engine::Collider>();
        c.rigidbody = c.collider != nullptr ? c.collider->attachedRigidbody() : nullptr;
        const double r = static_cast<double>(degrees) * 3.14159265358979323846 / 180.0;
        c.contacts[0].normal =
            glm::vec3(static_cast<float>(-std::sin(r)), 0.0f, static_cast<float>(-std::cos(r)));
        c.contactCount = 1;
        return c;
    }

    int Count(const char* name) const {
        int n = 0;
        for (engine::Transform* root : scene.world->RootTransforms()) {
            n += root->gameObject().name() == name && !root->gameObject().destroyRequested();
        }
        return n;
    }

    LogCapture log;
    BattleWorld scene;
    battle_scenes::Hud hud;
    SimpleTankStatus* shooter = nullptr;
    SimpleTankStatus* target = nullptr;
    engine::GameObject* plate = nullptr;
};

TEST_F(ShellTest, PenetrationWithTheDefaultValuesAtTheAnglesThatDecide) {
    struct Case {
        float degrees;
        float draw;  // factor of the nominal penetration 109
        bool penetrates;
        bool shellLives;  // glanced off
        int blasts;       // explosion effects spawned
        int duds;         // break-up effects spawned
    };
    // Square hits pierce even with the lowest draw; at 60° even the highest fails; a failure
    // at 50° breaks the shell up and at 50.1° it glances off.
    const Case cases[] = {{0.0f, 0.75f, true, false, 1, 0},
                          {50.0f, 0.9f, false, false, 0, 1},
                          {50.1f, 0.9f, false, true, 0, 0},
                          {60.0f, 1.125f, false, true, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        const int hpBefore = target->currentHP;
        const int hitsBefore = target->hitByPlayerCount;
        const int blasts = Count("TestBlast");
        const int duds = Count("TestDud");
        SimpleBullet& shell = Fire<SimpleBullet>("TestAP");
        EXPECT_GE(shell.randomPenetration, 0.75f * 109.0f);
        EXPECT_LE(shell.randomPenetration, 1.125f * 109.0f);
        shell.randomPenetration = c.draw * 109.0f;
        engine::ComponentHooks::CollisionEnter(shell, Contact(*plate, c.degrees));
        EXPECT_NEAR(shell.incidentAngle, c.degrees, 1e-3f);
        EXPECT_EQ(shell.realPenetration >= 70.0f, c.penetrates);
        EXPECT_EQ(target->hitByPlayerCount, hitsBefore + 1);  // every plate hit counts
        if (c.penetrates) {
            EXPECT_GE(hpBefore - target->currentHP, 131);
            EXPECT_LE(hpBefore - target->currentHP, 218);
        } else {
            EXPECT_EQ(target->currentHP, hpBefore);
        }
        EXPECT_EQ(shell.gameObject().destroyRequested(), !c.shellLives);
        EXPECT_EQ(Count("TestBlast") - blasts, c.blasts);
        EXPECT_EQ(Count("TestDud") - duds, c.duds);
        scene.Frames(1);
    }
}

TEST_F(ShellTest, PenetrationExactlyEqualToTheThicknessPierces) {
    SimpleBullet& shell = Fire<SimpleBullet>("TestAP");
    shell.randomPenetration = 70.0f;
    engine::ComponentHooks::CollisionEnter(shell, Contact(*plate, 0.0f));
    EXPECT_FLOAT_EQ(shell.realPenetration, 70.0f);
    EXPECT_LT(target->currentHP, 750);
    EXPECT_TRUE(shell.gameObject().destroyRequested());
}

TEST_F(ShellTest, AGlancingShellIsJudgedWithItsLaunchDirection) {
    SimpleBullet& shell = Fire<SimpleBullet>("TestAP");
    shell.randomPenetration = 109.0f;
    engine::ComponentHooks::CollisionEnter(shell, Contact(*plate, 60.0f));
    ASSERT_FALSE(shell.gameObject().destroyRequested());
    // The bounce turned the shell; the second plate faces its launch direction squarely.
    shell.transform().SetRotation(engine::math::Euler({0.0f, 60.0f, 0.0f}));
    engine::ComponentHooks::CollisionEnter(shell, Contact(*plate, 0.0f));
    EXPECT_FLOAT_EQ(shell.incidentAngle, 0.0f);
    EXPECT_LT(target->currentHP, 750);
    EXPECT_EQ(target->hitByPlayerCount, 2);
}

TEST_F(ShellTest, StrikingTheHullDamagesWithoutAnArmourTestAndTheGroundDamagesNothing) {
    SimpleBullet& hull = Fire<SimpleBullet>("TestAP");
    hull.randomPenetration = 1.0f;  // would pierce no plate
    engine::ComponentHooks::CollisionEnter(hull, Contact(*target->mainBody, 0.0f));
    const int afterHull = target->currentHP;
    EXPECT_GE(750 - afterHull, 131);
    EXPECT_LE(750 - afterHull, 218);
    engine::GameObject& ground = scene.Ground();
    SimpleBullet& miss = Fire<SimpleBullet>("TestAP");
    engine::ComponentHooks::CollisionEnter(miss, Contact(ground, 0.0f));
    EXPECT_EQ(target->currentHP, afterHull);
    EXPECT_TRUE(miss.gameObject().destroyRequested());
    // A spent shell does not strike again in the same step.
    engine::ComponentHooks::CollisionEnter(miss, Contact(*target->mainBody, 0.0f));
    EXPECT_EQ(target->currentHP, afterHull);
}

TEST_F(ShellTest, HighExplosiveShellsIgnoreArmourAndHurtOnlyTanks) {
    plate->GetComponent<Armor>()->thickNess = 10000.0f;
    SimpleHEBullet& shell = Fire<SimpleHEBullet>("TestHE");
    // The plate's rigid body belongs to the hull, which is tagged "Tank".
    engine::ComponentHooks::CollisionEnter(shell, Contact(*plate, 80.0f));
    EXPECT_GE(750 - target->currentHP, 562);
    EXPECT_LE(750 - target->currentHP, 750);
    EXPECT_EQ(target->attackEnemy.get(), shooter);
    EXPECT_TRUE(shell.gameObject().destroyRequested());
    EXPECT_EQ(Count("TestBlast"), 1);

    const int hp = target->currentHP;
    engine::GameObject& ground = scene.Ground();
    SimpleHEBullet& miss = Fire<SimpleHEBullet>("TestHE");
    engine::ComponentHooks::CollisionEnter(miss, Contact(ground, 0.0f));
    EXPECT_EQ(target->currentHP, hp);
    EXPECT_TRUE(miss.gameObject().destroyRequested());
}

TEST_F(ShellTest, ShellsDamageWhicheverTankTheyStrikeAndLiveOnlyTheirLifetime) {
    // An enemy shell striking another enemy reports that enemy as the attacker.
    SimpleTankStatus& ally = scene.Spawn({.name = "Ally"}, {30, 0, 0});
    scene.Frames(1);
    SimpleBullet& shell = Fire<SimpleBullet>("TestAP");
    shell.tankStatus = &ally;
    shell.randomPenetration = 109.0f;
    engine::ComponentHooks::CollisionEnter(shell, Contact(*plate, 0.0f));
    EXPECT_EQ(target->attackEnemy.get(), &ally);

    SimpleBullet& stray = Fire<SimpleBullet>("TestAP");
    const engine::Ref<engine::GameObject> object(&stray.gameObject());
    stray.rigid->SetPosition({0.0f, 300.0f, 0.0f});  // out where there is nothing to strike
    scene.Frames(60 * 5 - 10);
    EXPECT_TRUE(object);
    scene.Frames(20);
    EXPECT_FALSE(object);  // gone 5 s after launch
}

// A shot through the real physics: the player's cannon fires at an enemy ahead.
TEST(ShellFlight, ACannonShotStrikesTheTankAhead) {
    LogCapture log;
    BattleWorld scene;
    scene.Ground();
    scene.MakeHud();
    SimpleTankStatus& player = scene.Spawn({.name = "Player", .player = true}, {0, 0, 0});
    SimpleTankStatus& enemy = scene.Spawn({.name = "Enemy"}, {0, 0, 40});
    enemy.mainBody->transform().SetRotation(engine::math::Euler({0.0f, 180.0f, 0.0f}));
    scene.Seconds(0.5f);
    // Lay the gun on the enemy's front plate.
    player.simpleTurret->StopAim();
    SimpleCannon& cannon = *player.mainBody->GetComponentInChildren<SimpleCannon>();
    cannon.transform().LookAt(enemy.mainBody->transform().Find("ArmorFront")->position());
    cannon.MobileFire();
    ASSERT_TRUE(cannon.simpleBullet);
    EXPECT_EQ(cannon.simpleBullet->tankStatus.get(), &player);
    scene.Seconds(1.0f);
    EXPECT_LT(enemy.currentHP, 750);
    EXPECT_EQ(enemy.attackEnemy.get(), &player);
    EXPECT_EQ(enemy.hitByPlayerCount, 1);
}

}  // namespace
