/*
 * Builds small battles and checks how GameManager fills them: the player on one spawn point,
 * enemies from a limited range of templates on the others, and the tank counter in step with the
 * list. A test calls Start or StartIn, which sets the carrier, templates and spawn points before
 * the manager wakes, because the tanks are placed at that moment; it then reads hud.manager and
 * hud.score. The last two tests go on to check the Escape menu and the tank list after a kill.
 */
#include "LogCapture.h"
#include "battle/BattleScenes.h"

#include "platform/core/MathUtil.h"
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

using battle_scenes::BattleWorld;

namespace {

// Battle set-up with four player templates (tank ids 0 to 3) and enemy templates E0, E1...
class SpawnTest : public ::testing::Test {
  protected:
    battle_scenes::Hud Start(int tankId, int spawnCount, int enemyTemplates = 5,
                             bool carrierNoEnemy = false, bool sceneNoEnemy = false) {
        return StartIn(scene, tankId, spawnCount, enemyTemplates, carrierNoEnemy, sceneNoEnemy);
    }
    // `scene` here hides the fixture's member of that name, so a test can pass a world of its own;
    // `spawns` stays the fixture's and holds the points of the latest call.
    battle_scenes::Hud StartIn(BattleWorld& scene, int tankId, int spawnCount,
                               int enemyTemplates = 5, bool carrierNoEnemy = false,
                               bool sceneNoEnemy = false) {
        // Without the clear, a second call with 40 points would place 80.
        spawns.clear();
        scene.Carrier().selectTankId = tankId;
        scene.Carrier().isNoEnemy = carrierNoEnemy;
        std::vector<std::shared_ptr<const engine::Template>> players;
        for (int id = 0; id < 4; ++id) {
            players.push_back(scene.AddTank({.name = "P" + std::to_string(id), .player = true}));
        }
        std::vector<std::shared_ptr<const engine::Template>> enemies;
        for (int i = 0; i < enemyTemplates; ++i) {
            enemies.push_back(scene.AddTank({.name = "E" + std::to_string(i)}));
        }
        for (int i = 0; i < spawnCount; ++i) {
            // A grid 20 apart with eight points to a row: point 10 lies at x = 40, z = 20. The
            // integer division picks the row, and no two points coincide.
            spawns.push_back(
                {20.0f * static_cast<float>(i % 8), 0.0f, 20.0f * static_cast<float>(i / 8)});
        }
        if (sceneNoEnemy) {
            // The scene setting is read at creation: set it on the manager before it wakes.
            battle_scenes::Hud hud = scene.MakeHud(players, enemies, spawns, false);
            // The holder is inactive before the component is added, so the manager cannot wake
            // while its lists and flag are still being filled in. From here on hud.manager means
            // this manager.
            engine::GameObject& holder = scene.world->CreateObject("Manager");
            holder.SetActive(false);
            hud.manager = holder.AddComponent<GameManager>();
            hud.manager->playerTankTemplates = {players.begin(), players.end()};
            hud.manager->enemyTankTemplates = {enemies.begin(), enemies.end()};
            for (const glm::vec3& p : spawns) {
                engine::GameObject& point = scene.world->CreateObject("Spawn");
                point.transform().SetPosition(p);
                hud.manager->spawnPoints.emplace_back(&point);
            }
            hud.manager->isNoEnemy = true;
            holder.SetActive(true);
            return hud;
        }
        return scene.MakeHud(players, enemies, spawns);
    }

    // Relies on the player standing at index 0; in a battle without a player it would leave out
    // the first enemy.
    std::vector<std::string> EnemyNames(const GameManager& manager) const {
        std::vector<std::string> names;
        for (size_t i = 1; i < manager.tankList.size(); ++i) {
            names.push_back(manager.tankList[i]->gameObject().name());
        }
        return names;
    }

    LogCapture log;
    BattleWorld scene{7};
    std::vector<glm::vec3> spawns;
};

TEST_F(SpawnTest, ThePlayerTakesOneSpawnPointAndEnemiesTheRest) {
    battle_scenes::Hud hud = Start(1, 6);
    GameManager& manager = *hud.manager;
    ASSERT_EQ(manager.tankList.size(), 6u);
    EXPECT_EQ(hud.score->tankCount, 5);
    EXPECT_EQ(hud.score->tankCountText->text, "5");
    SimpleTankStatus& player = *manager.tankList[0];
    EXPECT_EQ(player.gameObject().name(), "P1");
    EXPECT_EQ(manager.mainCamera.get(), player.cameraCS->GetComponent<engine::Camera>());
    EXPECT_EQ(manager.spawnPoints.size(), 5u);  // only the player's point is taken out
    // Every spawn point is used once; the player's body sits on its point, level, with any
    // heading.
    std::set<std::pair<int, int>> used;
    // Rounding turns a position into a whole-number key; with points 20 apart, tanks on different
    // points cannot share one.
    for (const auto& tank : manager.tankList) {
        const glm::vec3 at = tank->mainBody->transform().position();
        used.insert({static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.z))});
        const glm::vec3 angles = tank->mainBody->transform().localEulerAngles();
        // A level body can read just under 360 degrees, such as 359.9999; wrapping brings that to
        // -0.0001, within the tolerance.
        EXPECT_NEAR(engine::math::WrapAngle180(angles.x), 0.0f, 1e-3f);
        EXPECT_NEAR(engine::math::WrapAngle180(angles.z), 0.0f, 1e-3f);
    }
    EXPECT_EQ(used.size(), 6u);
    const glm::vec3 body = player.mainBody->transform().position();
    bool onAPoint = false;
    // Compared with the fixture's copy of the points, since the manager has taken the player's
    // point out of its own list.
    for (const glm::vec3& p : spawns) {
        onAPoint = onAPoint || (std::fabs(body.x - p.x) < 1e-3f &&
                                std::fabs(body.z - p.z) < 1e-3f && std::fabs(body.y - p.y) < 1e-3f);
    }
    EXPECT_TRUE(onAPoint);
}

// The enemies come from the first min(tank id + 2, template count) templates: id 0 meets E0 and
// E1, id 3 meets all five.
TEST_F(SpawnTest, TheFirstTankIdsMeetOnlyTheWeakestEnemyTemplates) {
    struct Case {
        int tankId;
        int templates;
        std::set<std::string> expected;
    };
    const std::vector<Case> cases = {
        {0, 5, {"E0", "E1"}},
        {1, 5, {"E0", "E1", "E2"}},
        {2, 5, {"E0", "E1", "E2", "E3"}},
        {3, 5, {"E0", "E1", "E2", "E3", "E4"}},
        {1, 2, {"E0", "E1"}},  // fewer templates than id + 2: all of them
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("tank id " + std::to_string(c.tankId));
        BattleWorld world(static_cast<uint64_t>(11 + c.tankId));
        // Forty points leave 39 enemies, enough draws for the allowed templates to turn up; with
        // few enemies one could be missing and the exact comparison would fail.
        battle_scenes::Hud hud = StartIn(world, c.tankId, 40, c.templates);
        const std::vector<std::string> names = EnemyNames(*hud.manager);
        EXPECT_EQ(names.size(), 39u);
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), c.expected);
    }
}

TEST_F(SpawnTest, ACarrierWithoutEnemiesSpawnsOnlyThePlayer) {
    battle_scenes::Hud hud = Start(0, 4, 5, true);
    ASSERT_EQ(hud.manager->tankList.size(), 1u);
    EXPECT_EQ(hud.score->tankCount, 0);
    EXPECT_EQ(hud.score->tankCountText->text, "0");
    // The carrier's switch leaves the unused points in the list, 4 - 1 = 3, unlike the scene's
    // switch in the next test.
    EXPECT_EQ(hud.manager->spawnPoints.size(), 3u);  // only the player's point was taken
}

TEST_F(SpawnTest, ASceneWithoutEnemiesEmptiesItsSpawnPointsAfterThePlayer) {
    battle_scenes::Hud hud = Start(2, 4, 5, false, true);
    ASSERT_EQ(hud.manager->tankList.size(), 1u);
    EXPECT_EQ(hud.manager->tankList[0]->gameObject().name(), "P2");
    EXPECT_TRUE(hud.manager->spawnPoints.empty());
    EXPECT_EQ(hud.score->tankCountText->text, "0");
}

TEST_F(SpawnTest, ATankIdWithoutATemplateIsReportedAndTheBattleGoesOn) {
    battle_scenes::Hud hud = Start(9, 3);
    EXPECT_EQ(log.Count("GameManager: no player tank template for tank id 9"), 1);
    // As many enemies as points: the missing player takes none.
    EXPECT_EQ(hud.manager->tankList.size(), 3u);  // three enemies, no player
    EXPECT_EQ(hud.score->tankCount, 3);
}

TEST_F(SpawnTest, EscapeTogglesTheMenuOnlyWhileTheBattleRuns) {
    battle_scenes::Hud hud = Start(0, 2);
    engine::GameObject& menu = scene.world->CreateObject("GamingMenu");
    menu.SetActive(false);
    auto* panel = menu.AddComponent<engine::PanelAnimation>();
    hud.manager->gamingMenu = &menu;
    scene.input->QueueKey(engine::Key::Escape, true);
    scene.Frames(1);
    EXPECT_TRUE(panel->isOpen());
    // The key has to come up before the later press can count as a new one.
    scene.input->QueueKey(engine::Key::Escape, false);
    scene.Seconds(0.5f);
    // The end of the battle closes the open menu; Escape does nothing after that.
    hud.manager->CloseGamingMenu();
    EXPECT_FALSE(hud.manager->isGaming);
    EXPECT_FALSE(panel->isOpen());
    scene.Seconds(0.5f);
    scene.input->QueueKey(engine::Key::Escape, true);
    scene.Frames(1);
    EXPECT_FALSE(panel->isOpen());
    EXPECT_FALSE(menu.activeSelf());
}

TEST_F(SpawnTest, TheRegistryKeepsThePlayerAndDropsDeadEnemies) {
    battle_scenes::Hud hud = Start(0, 3);
    GameManager& manager = *hud.manager;
    scene.Frames(1);
    SimpleTankStatus& player = *manager.tankList[0];
    SimpleTankStatus& first = *manager.tankList[1];
    // No frame runs before the checks, so the kill has to take the enemy off the list within
    // TakeDamge itself.
    first.TakeDamge(10000, player);
    ASSERT_EQ(manager.tankList.size(), 2u);
    EXPECT_EQ(manager.tankList[0].get(), &player);
    EXPECT_NE(manager.tankList[1].get(), &first);
    manager.RemoveTank(first);  // not registered any more: nothing happens
    EXPECT_EQ(manager.tankList.size(), 2u);
    // AddTank accepts the tank again although it has just been destroyed: two left plus one makes
    // 3.
    manager.AddTank(first);
    EXPECT_EQ(manager.TankCount(), 3);
}

}  // namespace
