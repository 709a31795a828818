// The figures of a spectator battle: shots, shots that ended on a tank, kills, the longest
// stay on one spot, tanks that left the map; the player's tank held still; and the summary,
// the same for the same battle.

#include "AiScenes.h"

#include "ai/SpectatorStats.h"

#include <gtest/gtest.h>

#include <string>

using ai_scenes::AiBattle;
using ai_scenes::Tank;

namespace {

class SpectatorStatsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        b.player.Pin();
        b.player.Place({-60.0f, 1.0f, -60.0f});
    }
    // The watch, made once the tanks are in the battle.
    SpectatorStats& Watch() {
        engine::GameObject& holder = b.scene.world->CreateObject("Spectator");
        return *holder.AddComponent<SpectatorStats>();
    }
    // A tank held at `at` facing `yaw`, its AI off.
    Tank Still(const char* name, const glm::vec3& at, float yaw) {
        Tank tank = b.Enemy(name, at, yaw);
        tank.Pin();
        tank.ai->SetEnabled(false);
        return tank;
    }

    AiBattle b;
};

TEST_F(SpectatorStatsTest, CountsShotsTheShotsThatEndOnATankAndKills) {
    Tank gunner = Still("Gunner", {0.0f, 1.0f, -20.0f}, 0.0f);
    Tank target = Still("Target", {0.0f, 1.0f, 10.0f}, 0.0f);
    gunner.Place({0.0f, 0.8f, -20.0f});  // the muzzle at the height of the target's hull
    SpectatorStats& stats = Watch();
    b.Frames(2);
    EXPECT_EQ(stats.tankCount(), 3);
    gunner.controller->Fire();
    b.Seconds(1.0f);
    ASSERT_EQ(target.status->attackEnemy.get(), gunner.status);  // the shell did strike
    EXPECT_EQ(stats.shots, 1);
    EXPECT_EQ(stats.hits, 1);
    // Turned away, the next shot flies off and runs out of time.
    gunner.Place({0.0f, 2.0f, -20.0f}, 180.0f);
    b.Seconds(gunner.status->reloadTime);
    gunner.controller->Fire();
    b.Seconds(7.0f);
    EXPECT_EQ(stats.shots, 2);
    EXPECT_EQ(stats.hits, 1);
    EXPECT_EQ(stats.kills, 0);
    target.status->TakeDamge(target.status->currentHP, *gunner.status);
    b.Frames(1);
    EXPECT_EQ(stats.kills, 1);
    b.Seconds(1.0f);
    EXPECT_EQ(stats.kills, 1);  // a wreck dies once
}

TEST_F(SpectatorStatsTest, HoldsThePlayerStill) {
    Watch();
    b.Frames(1);
    EXPECT_TRUE(b.player.controller->isAI);
    EXPECT_EQ(b.player.controller->vertical, 0.0f);
    EXPECT_EQ(b.player.controller->horizontal, 0.0f);
}

// A wandering or chasing tank that stays on one spot is stuck for as long as it stays; a mad
// one circles near its target on purpose and is not.
TEST_F(SpectatorStatsTest, TheLongestStayOnOneSpotOfATankOnItsWay) {
    Tank wanderer = b.Enemy("Wanderer", {0.0f, 1.0f, 0.0f});
    wanderer.Pin();
    Tank mad = b.Enemy("Mad", {40.0f, 1.0f, 40.0f});
    mad.Pin();
    Tank near = Still("Near", {40.0f, 1.0f, 60.0f}, 0.0f);
    SpectatorStats& stats = Watch();
    b.Frames(1);
    mad.ai->SetTarget(*near.status);
    ASSERT_EQ(mad.ai->aiState, AIState::Mad);
    b.Seconds(12.0f);
    EXPECT_NEAR(stats.longestStuck, 12.0f, 0.05f);
    EXPECT_EQ(stats.longestStuckTank, "1 Wanderer");
    const engine::Value summary = stats.Summary();
    const engine::Value* stuck = summary.Find("stuck");
    ASSERT_NE(stuck, nullptr);
    ASSERT_EQ(stuck->asArray().size(), 1u);  // the wanderer alone
    EXPECT_EQ(stuck->asArray()[0].Find("tank")->asString(), "1 Wanderer");
    EXPECT_EQ(stuck->asArray()[0].Find("state")->asString(), "Wander");
    // Moving on ends the stay: the figure keeps the longest.
    wanderer.Place({30.0f, 2.0f, -30.0f});
    b.Seconds(2.0f);
    EXPECT_NEAR(stats.longestStuck, 12.0f, 0.05f);
}

TEST_F(SpectatorStatsTest, ATankFarFromAnyWalkableGroundHasLeftTheMap) {
    Tank runaway = Still("Runaway", {0.0f, 1.0f, 0.0f}, 0.0f);
    SpectatorStats& stats = Watch();
    b.Seconds(2.0f);
    EXPECT_EQ(stats.leftMap, 0);
    runaway.Place({0.0f, 1.0f, 130.0f});  // 50 beyond the field's edge
    b.Seconds(1.5f);
    EXPECT_EQ(stats.leftMap, 1);
    runaway.Place({0.0f, -40.0f, 0.0f});  // fallen through: counted once
    b.Seconds(1.5f);
    EXPECT_EQ(stats.leftMap, 1);
}

// Two runs of the same battle give the same figures and the same digest of the final poses.
TEST(SpectatorStatsRuns, TheSameBattleGivesTheSameSummary) {
    auto run = [](uint64_t seed) {
        AiBattle b(ai_scenes::FieldOptions{.seed = seed});
        for (int i = 0; i < 3; ++i) {
            b.Enemy("Enemy" + std::to_string(i),
                    {-40.0f + 40.0f * static_cast<float>(i), 1.0f, 30.0f}, 180.0f,
                    1 << ai_scenes::kTankLayer);
        }
        engine::GameObject& holder = b.scene.world->CreateObject("Spectator");
        SpectatorStats& stats = *holder.AddComponent<SpectatorStats>();
        b.Seconds(20.0f);
        return engine::Json::Write(stats.Summary());
    };
    const std::string first = run(4);
    EXPECT_EQ(run(4), first);
    EXPECT_NE(first.find("\"shots\""), std::string::npos);
    EXPECT_NE(first.find("\"digest\""), std::string::npos);
}

}  // namespace
