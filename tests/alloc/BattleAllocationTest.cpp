// Battle frames allocate nothing on the heap once running: the combat model between shots.
#include "GameTestSetup.h"
#include "alloc/AllocationCounter.h"
#include "battle/BattleScenes.h"

#include <gtest/gtest.h>

namespace {

// The player drives and aims at the screen centre, every enemy turret follows the player,
// health bars come and go with the view, the HUD is up; nobody fires.
TEST(BattleAllocationTest, CombatFramesBetweenShotsAllocateNothing) {
    TB_SKIP_WHEN_SANITIZED();
    battle_scenes::BattleWorld scene;
    scene.Ground();
    battle_scenes::Hud hud = scene.MakeHud();
    hud.score->testKeys = false;
    SimpleTankStatus& player = scene.Spawn({.name = "Player", .player = true});
    hud.manager->AddTank(player);
    for (int i = 0; i < 4; ++i) {
        SimpleTankStatus& enemy =
            scene.Spawn({.name = "Enemy"}, {-30.0f + 20.0f * static_cast<float>(i), 0, 50});
        hud.manager->AddTank(enemy);
    }
    scene.Frames(2);
    for (size_t i = 1; i < hud.manager->tankList.size(); ++i) {
        SimpleTankStatus& enemy = *hud.manager->tankList[i];
        enemy.mainBody->transform().Find("AI")->gameObject().GetComponent<SimpleTurret>()->StartAim(
            *player.mainBody);
    }
    scene.input->QueueKey(engine::Key::W, true);
    scene.input->QueueKey(engine::Key::D, true);
    scene.Seconds(3.0f);
    const long before = alloc_test::AllocationCount();
    scene.Seconds(2.0f);
    EXPECT_EQ(alloc_test::AllocationCount() - before, 0);
}

}  // namespace
