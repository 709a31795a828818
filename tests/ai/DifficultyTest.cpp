// Enemy difficulty: which limits each level brings, and how they show in a fight. The tanks
// stand on the AI test field with its wall across the middle; the levels' values are the
// game's own data, so the tests hold whatever the data is tuned to.

#include "AiScenes.h"

#include "ai/AIGunner.h"
#include "ai/AIPreset.h"
#include "ai/Difficulty.h"
#include "combat/Armor.h"
#include "combat/SimpleBullet.h"
#include "combat/SimpleTank.h"
#include "combat/SimpleTurret.h"
#include "platform/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <fstream>

using ai_scenes::AiBattle;
using ai_scenes::Tank;

namespace {

constexpr int kEasy = 0;
constexpr int kHard = 2;

// Runs frames until `done` holds (checked after each frame) or `seconds` pass; the time
// taken, or a negative value.
template <class Done>
double Until(AiBattle& b, float seconds, Done&& done) {
    const double start = b.Now();
    const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
    for (int i = 0; i < frames; ++i) {
        b.Frames(1);
        if (done()) {
            return b.Now() - start;
        }
    }
    return -1.0;
}

// An enemy at `at` of difficulty `level`, with a reload of `reload` seconds, added to the
// registry with a navigation agent.
Tank Enemy(AiBattle& b, int level, const glm::vec3& at, float yaw = 0.0f, float reload = 5.0f) {
    b.scene.prefs.SetInt(Difficulty::kPrefKey, level);
    battle_scenes::TankSpec setup{
        .name = "Enemy", .reloadTime = reload, .layer = ai_scenes::kTankLayer};
    auto templ = b.scene.AddTank(setup);
    engine::GameObject* root = b.scene.world->Instantiate(
        *templ, at, glm::angleAxis(glm::radians(yaw), glm::vec3(0.0f, 1.0f, 0.0f)));
    Tank tank = AiBattle::Parts(*root->GetComponent<SimpleTankStatus>());
    tank.agent = tank.ai->gameObject().AddComponent<engine::NavMeshAgent>();
    tank.agent->stoppingDistance = 2.0f;
    tank.ai->agent = tank.agent;
    b.manager->AddTank(*tank.status);
    return tank;
}

// True when the field's wall stands between the player's tank and `tank`.
bool Hidden(AiBattle& b, const Tank& tank) {
    const glm::vec3 from = b.player.position() + glm::vec3(0.0f, 1.5f, 0.0f);
    const glm::vec3 to = tank.position() + glm::vec3(0.0f, 1.5f, 0.0f);
    engine::RaycastHit hit;
    return b.scene.physics->Raycast(from, glm::normalize(to - from), hit,
                                    glm::distance(from, to)) &&
           hit.collider->gameObject().name() == "Wall";
}

// A field with the wall, the player's tank pinned at `player`.
struct WallField {
    explicit WallField(const glm::vec3& player) : b(ai_scenes::FieldOptions{.wall = true}) {
        b.player.Pin();
        b.player.Place(player);
    }
    AiBattle b;
};

TEST(DifficultyTest, OnlyALevelWithLimitsGetsAGunnerAndEasyTurnsItsTurretSlower) {
    struct Case {
        int stored;
        bool gunner;
        const char* name;
    };
    for (const Case& c : {Case{0, true, "Easy"}, Case{1, false, "Normal"}, Case{2, true, "Hard"},
                          Case{7, false, "Normal"}, Case{-1, false, "Normal"}}) {
        SCOPED_TRACE(c.stored);
        AiBattle battle;
        battle.scene.prefs.SetInt(Difficulty::kPrefKey, c.stored);
        Tank enemy = battle.Enemy("Enemy", {30.0f, 1.0f, 30.0f});
        enemy.Pin();
        const float mechanical = enemy.ai->simpleTurret->turretSpeed;
        battle.Frames(2);
        const AIPreset& preset =
            AIPreset::ForLevel(TB_TEST_ASSETS, Difficulty::Current(battle.scene.prefs));
        EXPECT_EQ(preset.name, c.name);
        ASSERT_EQ(static_cast<bool>(enemy.ai->gunner), c.gunner);
        EXPECT_EQ(preset.Plain(), !c.gunner);
        EXPECT_FLOAT_EQ(enemy.ai->simpleTurret->turretSpeed, mechanical * preset.turretSpeedScale);
    }
    EXPECT_LT(AIPreset::ForLevel(TB_TEST_ASSETS, kEasy).turretSpeedScale, 1.0f);
}

// A target behind the wall is never fired at, however long it is chased; once it comes
// into sight the gun holds for the reaction time, then fires at the next request.
TEST(DifficultyTest, NoShotThroughTheWallAndNoneBeforeTheReactionTime) {
    for (const int level : {kEasy, kHard}) {
        SCOPED_TRACE(level);
        WallField field({-30.0f, 1.0f, 0.0f});
        AiBattle& b = field.b;
        Tank enemy = Enemy(b, level, {30.0f, 1.0f, 0.0f}, -90.0f);
        enemy.Pin();
        b.Frames(2);
        enemy.ai->SetTarget(*b.player.status);
        ASSERT_TRUE(enemy.ai->gunner);
        const AIGunner& gunner = *enemy.ai->gunner;
        EXPECT_LT(Until(b, 6.0f, [&] { return !enemy.cannon->isReloaded; }), 0.0);
        EXPECT_FALSE(gunner.targetInSight);
        EXPECT_EQ(gunner.seenTime, 0.0f);
        // Out beyond the wall's end, in plain sight.
        b.player.Place({-30.0f, 1.0f, 80.0f});
        const double fired = Until(b, 4.0f, [&] { return !enemy.cannon->isReloaded; });
        EXPECT_TRUE(gunner.targetInSight);
        EXPECT_GE(fired, gunner.preset.reactionTime);
        // Fire requests come once a second.
        EXPECT_LE(fired, gunner.preset.reactionTime + 1.0 + 1.5 / 60.0);
        // Behind the wall again: no further shot once the gun has reloaded.
        b.player.Place({-30.0f, 1.0f, 0.0f});
        b.Seconds(enemy.status->reloadTime);
        EXPECT_LT(Until(b, 4.0f, [&] { return !enemy.cannon->isReloaded; }), 0.0);
    }
}

// However quick the Hard gunner is, its shots come from the tank's own gun: one shell of the
// tank's kind per reload, with the gun inside its elevation limits.
TEST(DifficultyTest, HardFiresNoFasterThanItsGunReloads) {
    WallField field({-30.0f, 1.0f, 80.0f});
    AiBattle& b = field.b;
    Tank enemy = Enemy(b, kHard, {30.0f, 1.0f, 80.0f}, -90.0f, 2.0f);
    enemy.Pin();
    b.Frames(2);
    enemy.ai->SetTarget(*b.player.status);
    const SimpleTurret& turret = *enemy.ai->simpleTurret;
    std::vector<double> shots;
    const SimpleBullet* last = nullptr;
    for (int frame = 0; frame < 20 * 60; ++frame) {
        b.Frames(1);
        const SimpleBullet* shell = enemy.cannon->simpleBullet.get();
        if (shell != nullptr && shell != last) {
            shots.push_back(b.Now());
            EXPECT_LE(turret.cannonAngle, turret.minCannonAngle);
            EXPECT_GE(turret.cannonAngle, turret.maxCannonAngle);
        }
        last = shell;
    }
    ASSERT_GE(shots.size(), 5u);
    for (size_t i = 1; i < shots.size(); ++i) {
        EXPECT_GE(shots[i] - shots[i - 1], enemy.status->reloadTime - 0.5 / 60.0) << i;
    }
}

// Easy's error never vanishes, and shrinks while the tank holds still; Hard's comes down
// to nothing once the tank has held still for the settle time, with the aim point on the
// hull's centre or on one of its plates.
TEST(DifficultyTest, AimErrorShrinksAtRestToNothingForHardButNotForEasy) {
    for (const int level : {kEasy, kHard}) {
        SCOPED_TRACE(level);
        WallField field({-30.0f, 1.0f, 80.0f});
        AiBattle& b = field.b;
        Tank enemy = Enemy(b, level, {30.0f, 1.0f, 80.0f}, -90.0f);
        enemy.Pin();
        b.Frames(2);
        enemy.ai->SetTarget(*b.player.status);
        const AIGunner& gunner = *enemy.ai->gunner;
        const AIPreset& preset = gunner.preset;
        b.Frames(1);
        float last = gunner.aimError;
        EXPECT_NEAR(last, preset.moveAimError, 0.1f);
        for (int frame = 0; frame < static_cast<int>(preset.settleTime * 60.0f) + 2; ++frame) {
            b.Frames(1);
            EXPECT_LE(gunner.aimError, last);
            last = gunner.aimError;
        }
        EXPECT_FLOAT_EQ(gunner.aimError, preset.restAimError);
        const glm::vec3 aim = gunner.aimPoint->transform().position();
        std::vector<glm::vec3> spots = {b.player.position()};
        std::vector<Armor*> plates;
        b.player.status->gameObject().GetComponentsInChildren(plates);
        for (const Armor* plate : plates) {
            spots.push_back(plate->transform().position());
        }
        float nearest = 1e9f;
        for (const glm::vec3& spot : spots) {
            nearest = std::min(nearest, glm::distance(aim, spot));
        }
        if (level == kHard) {
            EXPECT_EQ(gunner.aimError, 0.0f);
            EXPECT_LT(nearest, 1e-3f);
        } else {
            EXPECT_GT(gunner.aimError, 0.0f);
            EXPECT_GT(nearest, 0.1f);
        }
    }
}

TEST(DifficultyTest, EasysAimErrorIsNeverZeroWhileItDrives) {
    WallField field({-60.0f, 1.0f, -60.0f});
    AiBattle& b = field.b;
    Tank enemy = Enemy(b, kEasy, {40.0f, 1.0f, 50.0f}, 180.0f);
    b.Frames(2);
    enemy.ai->SetTarget(*b.player.status);
    const AIGunner& gunner = *enemy.ai->gunner;
    int moving = 0;
    for (int frame = 0; frame < 6 * 60; ++frame) {
        b.Frames(1);
        if (std::sqrt(enemy.ai->simpleTank->tankSpeed) > 1.0f) {
            ++moving;
            ASSERT_GT(gunner.aimError, gunner.preset.restAimError) << frame;
            ASSERT_GT(glm::distance(gunner.aimPoint->transform().position(), b.player.position()),
                      0.1f)
                << frame;
        }
    }
    EXPECT_GT(moving, 120);
}

// After a shot fired under the player's gun, the Hard tank drives off to a point the wall
// hides from the player and waits there while it reloads; a shot fired while the player's
// gun points elsewhere is followed by no such retreat.
TEST(DifficultyTest, HardTakesCoverBehindTheWallWhileItReloadsUnderFire) {
    WallField field({-30.0f, 1.0f, 0.0f});
    AiBattle& b = field.b;
    Tank enemy = Enemy(b, kHard, {10.0f, 1.0f, 50.0f}, 180.0f, 15.0f);
    // Held where it stands until its second shot.
    enemy.Pin();
    b.Frames(2);
    enemy.ai->SetTarget(*b.player.status);
    const AIGunner& gunner = *enemy.ai->gunner;
    ASSERT_FALSE(Hidden(b, enemy));
    // The player's gun still points straight ahead, some 40 degrees off the enemy.
    ASSERT_GT(Until(b, 3.0f, [&] { return !enemy.cannon->isReloaded; }), 0.0);
    b.Frames(1);
    EXPECT_FALSE(gunner.inCover);
    SimpleTurret& turret = *b.player.status->gameObject().GetComponentInChildren<SimpleTurret>();
    turret.StartAim(*enemy.status->mainBody);
    turret.LockOn(*enemy.status->mainBody);
    // The next shot goes as soon as the gun is loaded again; now the tank hides.
    const double next = Until(b, 20.0f, [&] { return gunner.inCover; });
    EXPECT_NEAR(next, enemy.status->reloadTime, 0.5);
    EXPECT_FALSE(enemy.cannon->isReloaded);
    enemy.body->SetIsKinematic(false);
    EXPECT_LE(glm::distance(gunner.coverPoint, enemy.position()), gunner.preset.coverRadius + 3.0f);
    // It comes to a stop at the point, hidden there, and waits while the gun reloads.
    const auto stopped = [&] {
        const glm::vec3 at = enemy.position();
        return std::sqrt(enemy.ai->simpleTank->tankSpeed) < 0.5f &&
               glm::distance(glm::vec2(gunner.coverPoint.x, gunner.coverPoint.z),
                             glm::vec2(at.x, at.z)) < 4.0f;
    };
    ASSERT_GT(Until(b, 10.0f, stopped), 0.0);
    for (int second = 0; second < 3; ++second) {
        EXPECT_TRUE(Hidden(b, enemy)) << second;
        EXPECT_TRUE(gunner.inCover) << second;
        EXPECT_TRUE(stopped()) << second;
        EXPECT_FALSE(enemy.cannon->isReloaded) << second;
        b.Seconds(1.0f);
    }
    // It comes out before the gun is loaded, to be in sight again when it is.
    EXPECT_GT(Until(b, 15.0f, [&] { return !gunner.inCover; }), 0.0);
    EXPECT_FALSE(enemy.cannon->isReloaded);
}

TEST(AIPresetTest, AFileWithABadValueIsRefusedNamingThePresetAndTheValue) {
    struct Case {
        const char* text;
        const char* says;
    };
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("tb-presets-" + std::to_string(::getpid()));
    for (const Case& c :
         {Case{R"({"presets": [{"name": "Easy", "reactionTime": -1}]})", "\"reactionTime\""},
          Case{R"({"presets": [{"name": "Hard", "useCover": 1}]})", "\"useCover\""},
          Case{R"({"presets": [{"reactionTime": 1}]})", "\"name\""},
          Case{R"({"levels": []})", "presets"}, Case{"{", "line"}}) {
        SCOPED_TRACE(c.text);
        std::ofstream(file) << c.text;
        std::string error;
        EXPECT_TRUE(AIPreset::Load(file, error).empty());
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    std::ofstream(file) << R"({"presets": [{"name": "Easy", "reactionTime": 0.5}, {"name": "N"}]})";
    std::string error;
    const std::vector<AIPreset> presets = AIPreset::Load(file, error);
    ASSERT_EQ(presets.size(), 2u) << error;
    EXPECT_FLOAT_EQ(presets[0].reactionTime, 0.5f);
    EXPECT_FALSE(presets[0].Plain());
    EXPECT_TRUE(presets[1].Plain());
    std::filesystem::remove(file);
}

}  // namespace
