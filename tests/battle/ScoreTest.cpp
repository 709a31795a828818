#include "LogCapture.h"
#include "battle/BattleScenes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using battle_scenes::BattleWorld;

namespace {

// The battle end on the compact HUD, with the game's wallet (999999 coins to start).
class ScoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        hud = scene.MakeHud();
        score = hud.score;
        start = scene.Wallet().GetAllCoins();
    }
    // Game time at which `done` first holds, running frames; -1 if not within `limit` s.
    float TimeWhen(const std::function<bool()>& done, float limit = 20.0f) {
        const float end = scene.world->time().time() + limit;
        while (scene.world->time().time() < end) {
            if (done()) {
                return scene.world->time().time();
            }
            scene.Frames(1);
        }
        return -1.0f;
    }
    std::string LossText() const {
        return score->gameOverTween->transform()
            .Find("Text")
            ->gameObject()
            .GetComponent<engine::Text>()
            ->text;
    }
    int Paid() { return scene.Wallet().GetAllCoins() - start; }

    LogCapture log;
    BattleWorld scene;
    battle_scenes::Hud hud;
    ScoreManager* score = nullptr;
    int start = 0;
};

TEST_F(ScoreTest, AWinWith1234DamageAndTwoKillsPays6834WithTheTimedCountDowns) {
    score->allDamage = 1234;
    score->killCount = 2;
    score->SetTankCountAndText(1);
    score->EnemyTankDied();
    const float t0 = scene.world->time().time();
    const float reward =
        TimeWhen([&] { return score->rewardCoinsText->gameObject().activeSelf(); });
    EXPECT_NEAR(reward - t0, 0.5f, 0.02f);
    EXPECT_EQ(score->rewardCoinsText->text, "+5000");
    const float panel = TimeWhen([&] { return score->scoreBackground->gameObject().activeSelf(); });
    EXPECT_NEAR(panel - t0, 1.5f, 0.02f);
    // Two slides of 1.2 s and three scalings of 0.3 s, then the damage counts down.
    const float damageStart = TimeWhen([&] { return score->allDamage < 1234; });
    EXPECT_NEAR(damageStart - panel, 3.3f, 0.05f);
    EXPECT_EQ(score->allDamagePos->transform().Find("RateText")->localScale(), glm::vec3(1.0f));
    EXPECT_EQ(score->coinImage->transform().localScale(), glm::vec3(1.0f));
    EXPECT_EQ(score->allDamageTran->position(), score->allDamagePos->position());
    EXPECT_EQ(score->killCountTran->position(), score->killCountPos->position());
    scene.Seconds(0.5f);
    EXPECT_TRUE(SoundManager::instance->addCoinSound->isPlaying());  // coins clink as it counts
    // The damage counts down in 3 s, then the two kills in 2 s; the pay-out follows.
    const float paid = TimeWhen([&] { return Paid() != 0; });
    EXPECT_NEAR(paid - damageStart, 5.0f, 0.05f);
    EXPECT_EQ(Paid(), 6834);
    EXPECT_EQ(score->score, 6834);
    EXPECT_EQ(score->scoreText->text, "6834");
    EXPECT_EQ(score->damageText->text, "0");
    EXPECT_EQ(score->killedText->text, "0");
    // No interstitial ad is ready: the OK button follows 0.3 s after the pay-out.
    const float ok = TimeWhen([&] { return score->okButton->gameObject().activeSelf(); });
    EXPECT_NEAR(ok - paid, 0.3f, 0.05f);
    EXPECT_EQ(log.Count("广告没有加载完！"), 1);
    EXPECT_EQ(log.Count("插页广告未完成初始化"), 1);
}

TEST_F(ScoreTest, TheKillCountDownTakesASecondPerKillUpToThree) {
    struct Case {
        int kills;
        float seconds;  // from the start of the damage count-down to the pay-out
    };
    const Case cases[] = {{0, 3.0f}, {1, 4.0f}, {2, 5.0f}, {4, 6.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kills);
        BattleWorld world;
        ScoreManager& s = *world.MakeHud().score;
        const int before = world.Wallet().GetAllCoins();
        s.allDamage = 100;
        s.killCount = c.kills;
        s.GameWin();
        float damageStart = -1.0f;
        while (world.Wallet().GetAllCoins() == before && world.world->time().time() < 20.0f) {
            world.Frames(1);
            if (damageStart < 0.0f && s.allDamage < 100) {
                damageStart = world.world->time().time();
            }
        }
        EXPECT_NEAR(world.world->time().time() - damageStart, c.seconds, 0.05f);
        EXPECT_EQ(world.Wallet().GetAllCoins() - before, 5000 + 100 + 300 * c.kills);
    }
}

TEST_F(ScoreTest, LossesAreRankedByTheEnemiesLeft) {
    struct Case {
        int enemiesLeft;
        const char* rank;
        int reward;
    };
    const Case cases[] = {{5, "RANK 6/20", 500},
                          {1, "RANK 2/20", 3000},
                          {0, "RANK 1/20", 3000},
                          {8, "RANK 9/20", 500},
                          {9, "RANK 10/20", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rank);
        BattleWorld world;
        ScoreManager& s = *world.MakeHud().score;
        const int before = world.Wallet().GetAllCoins();
        s.SetTankCountAndText(c.enemiesLeft);
        s.GameOver();
        EXPECT_EQ(s.gameOverTween->transform()
                      .Find("Text")
                      ->gameObject()
                      .GetComponent<engine::Text>()
                      ->text,
                  c.rank);
        world.Seconds(0.6f);
        EXPECT_EQ(s.rewardCoinsText->text, "+" + std::to_string(c.reward));
        world.Seconds(6.0f);
        // No damage dealt: the base reward is the score and is paid.
        EXPECT_EQ(s.scoreText->text, std::to_string(c.reward));
        EXPECT_EQ(world.Wallet().GetAllCoins() - before, c.reward);
        EXPECT_TRUE(s.okButton->gameObject().activeSelf());
    }
}

TEST_F(ScoreTest, SpaceInABattleWithoutEnemiesIsALossAtRankOne) {
    score->SetTankCountAndText(0);
    scene.input->QueueKey(engine::Key::Space, true);
    scene.Frames(1);
    EXPECT_EQ(LossText(), "RANK 1/20");
    scene.Seconds(6.0f);
    EXPECT_EQ(Paid(), 3000);
}

// The killing shot's pop-up is still flying when the battle ends: its damage is scored,
// and a battle won with the very first hit is paid out too.
TEST_F(ScoreTest, TheKillingShotsDamageIsScoredWhenItLandsAfterTheWin) {
    SimpleTankStatus& player = scene.Spawn({.name = "Player", .player = true});
    SimpleTankStatus& enemy = scene.Spawn({.name = "Enemy", .fullHP = 300}, {0, 0, 40});
    hud.manager->AddTank(player);
    hud.manager->AddTank(enemy);
    score->SetTankCountAndText(1);
    scene.Frames(1);
    enemy.TakeDamge(400, player);
    EXPECT_EQ(log.Count("游戏胜利！"), 1);
    EXPECT_EQ(score->allDamage, 0);  // still flying
    scene.Seconds(12.0f);
    EXPECT_EQ(score->score, 5000 + 300 + 300);
    EXPECT_EQ(Paid(), 5600);
    EXPECT_TRUE(score->okButton->gameObject().activeSelf());
}

TEST_F(ScoreTest, OkReturnsToTheMenuOnTankSelection) {
    SoundManager::instance->PlayBgMusic();
    score->GameWin();
    scene.Seconds(6.0f);
    ASSERT_TRUE(score->okButton->gameObject().activeSelf());
    EXPECT_TRUE(PassID::instance->isFirst);
    ASSERT_TRUE(score->okButton->Press());
    EXPECT_FALSE(PassID::instance->isFirst);
    EXPECT_FALSE(SoundManager::instance->bgSound->isPlaying());
    scene.Frames(1);
    EXPECT_EQ(scene.world->activeSceneName(), "01StartMenu");
}

TEST_F(ScoreTest, ASecondEndRepeatsTheScoringAndItsPayOut) {
    score->GameWin();
    scene.Seconds(6.0f);
    EXPECT_EQ(Paid(), 5000);
    score->GameOver();  // Space after the win
    scene.Seconds(6.0f);
    EXPECT_EQ(Paid(), 5000 + 3000);
    EXPECT_TRUE(score->gameWinTween->isOpen());
    EXPECT_TRUE(score->gameOverTween->isOpen());
}

}  // namespace
