// A whole battle through the game binary: the scenario lines the player's tank up behind each
// enemy in turn (a test aid of the battle manager) and fires with the Space key, so every
// shell flies and strikes for real; the battle must end in a win whose score lands in the
// saved coins.

#include "GameRun.h"
#include "platform/core/Json.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class BattleEndToEndTest : public GameRunTest {};

TEST_F(BattleEndToEndTest, FiringAtEveryEnemyWinsAndPaysTheScoreShownIntoTheSavedCoins) {
    Write("prefs.json", R"({"Coins": 1000})");
    // The strongest tank, fully upgraded; one line-up and one shot every 6.5 s (its reload is
    // 8 - 5 × 0.5 = 5.5 s).
    std::string input;
    for (int cycle = 0; cycle < 40; ++cycle) {
        const double at = 1.0 + 6.5 * cycle;
        input += (cycle == 0 ? "" : ",\n") + std::string("{\"at\": ") + std::to_string(at) +
                 R"(, "component": "GameManager", "call": "AimPlayerAt", "args": [1]},)" +
                 "{\"at\": " + std::to_string(at + 1.0) + R"(, "key": "space", "down": true},)" +
                 "{\"at\": " + std::to_string(at + 1.1) + R"(, "key": "space", "down": false})";
    }
    const double end = 1.0 + 6.5 * 40 + 20.0;
    const std::string scenario =
        Write("battle.json",
              R"({"seed": 5, "scene": "02GameScene", "tank": 11, "duration": )" +
                  std::to_string(end) + R"(,
        "prefs": {"HpLevel11": 5, "ReloadLevel11": 5},
        "input": [)" +
                  input + R"(],
        "probes": [{"at": 0.5, "component": "GameManager", "fields": ["tankList.length"]},
                   {"at": )" +
                  std::to_string(end - 0.5) +
                  R"(, "component": "ScoreManager",
                    "fields": ["score", "scoreText.text", "tankCount", "okButton.activeSelf"]},
                   {"at": )" +
                  std::to_string(end - 0.5) +
                  R"(, "component": "SimpleTankStatus", "fields": ["isPlayer", "isAlive"]}]})");
    const GameResult r = Run("--scenario " + scenario + prefsArg);
    ASSERT_EQ(r.code, 0) << r.err;

    int wins = 0;
    const engine::Value* start = nullptr;
    const engine::Value* final = nullptr;
    const engine::Value* player = nullptr;
    std::vector<engine::Value> lines;
    for (const std::string& text : Lines(r.out)) {
        std::string error;
        auto line = engine::Json::Parse(text, error);
        ASSERT_TRUE(line) << text;
        lines.push_back(std::move(*line));
    }
    for (const engine::Value& line : lines) {
        if (const engine::Value* log = line.Find("log"); log != nullptr) {
            wins += log->asString() == "游戏胜利！";
        }
        if (const engine::Value* probe = line.Find("probe"); probe != nullptr) {
            const int index = static_cast<int>(probe->asInt());
            (index == 0 ? start : index == 1 ? final : player) = &line;
        }
    }
    ASSERT_NE(start, nullptr);
    ASSERT_NE(final, nullptr);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(start->Find("values")->Find("tankList.length")->asInt(), 10);  // 1 + 9
    EXPECT_EQ(wins, 1);
    const engine::Value& values = *final->Find("values");
    EXPECT_EQ(values.Find("tankCount")->asInt(), 0);
    EXPECT_TRUE(values.Find("okButton.activeSelf")->asBool());
    EXPECT_TRUE(player->Find("values")->Find("isPlayer")->asBool());
    EXPECT_TRUE(player->Find("values")->Find("isAlive")->asBool());
    const int64_t score = values.Find("score")->asInt();
    // 5000 for the win, the damage dealt, 300 for each of the nine kills.
    EXPECT_GT(score, 5000 + 9 * 300);
    EXPECT_EQ(values.Find("scoreText.text")->asString(), std::to_string(score));

    std::string error;
    auto saved = engine::Json::Parse(Read(folder / "prefs.json"), error);
    ASSERT_TRUE(saved) << error;
    const engine::Value* coins = saved->Find("values") != nullptr
                                     ? saved->Find("values")->Find("Coins")
                                     : saved->Find("Coins");
    ASSERT_NE(coins, nullptr) << Read(folder / "prefs.json");
    EXPECT_EQ(coins->asInt(), 1000 + score);
}

}  // namespace
