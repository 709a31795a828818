// The difficulty through the game binary: Normal plays a recorded spectator battle exactly
// as the game did before there were levels, the other levels play it differently, a level
// given on the command line is remembered, and a name that is no level is refused.

#include "app/GameRun.h"
#include "platform/core/Json.h"
#include "platform/prefs/PreferenceStore.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class DifficultyRunTest : public GameRunTest {
  protected:
    // The summary of a spectator battle of seed 3 and 40 s at `difficulty` (none: the
    // stored one).
    engine::Value Battle(const std::string& difficulty) {
        const GameResult r = Run("--headless --scene 02GameScene --spectate --seconds 40 --seed 3" +
                                 (difficulty.empty() ? "" : " --difficulty " + difficulty));
        EXPECT_EQ(r.code, 0) << r.err;
        const auto lines = Lines(r.out);
        std::string error;
        auto value = lines.empty() ? std::nullopt : engine::Json::Parse(lines.back(), error);
        return value ? *value : engine::Value();
    }
};

TEST_F(DifficultyRunTest, NormalReplaysTheBattleOfBeforeTheLevelsAndTheOthersDoNot) {
    // Taken from the game built without the levels (the same map and agent settings).
    struct Figures {
        const char* digest = "dd2e638877d6af51";
        int kills = 1;
        int shots = 69;
        int hits = 18;
    } before;
    for (const char* level : {"", "Normal"}) {
        SCOPED_TRACE(level);
        const engine::Value summary = Battle(level);
        ASSERT_TRUE(summary.isObject());
        EXPECT_EQ(summary.Find("digest")->asString(), before.digest);
        EXPECT_EQ(summary.Find("kills")->asInt(), before.kills);
        EXPECT_EQ(summary.Find("shots")->asInt(), before.shots);
        EXPECT_EQ(summary.Find("hits")->asInt(), before.hits);
    }
    for (const char* level : {"Easy", "Hard"}) {
        SCOPED_TRACE(level);
        const engine::Value summary = Battle(level);
        ASSERT_TRUE(summary.isObject());
        EXPECT_NE(summary.Find("digest")->asString(), before.digest);
    }
}

TEST_F(DifficultyRunTest, ALevelGivenIsRememberedAndANameThatIsNoLevelIsRefused) {
    const GameResult set = Run("--headless --frames 2 --difficulty Hard" + prefsArg);
    ASSERT_EQ(set.code, 0) << set.err;
    EXPECT_EQ(engine::PreferenceStore(folder / "prefs.json").GetInt("Difficulty", -1), 2);
    for (const char* name : {"hard", "Insane", "\"\""}) {
        SCOPED_TRACE(name);
        const GameResult r = Run(std::string("--headless --frames 2 --difficulty ") + name);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find("--difficulty"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("Easy, Normal, Hard"), std::string::npos) << r.err;
    }
    const GameResult replay = Run("--replay " + Write("x.replay", "") + " --difficulty Easy");
    EXPECT_EQ(replay.code, 2);
    EXPECT_NE(replay.err.find("--difficulty"), std::string::npos) << replay.err;
}

}  // namespace
