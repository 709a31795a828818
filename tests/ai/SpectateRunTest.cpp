// Spectator battles through the game binary: the summary line, the same for the same seed,
// and the set-ups that are refused.

#include "app/GameRun.h"
#include "platform/core/Json.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class SpectateRunTest : public GameRunTest {
  protected:
    // The last line of the output, parsed.
    static engine::Value LastLine(const std::string& out) {
        const auto lines = Lines(out);
        std::string error;
        auto value = lines.empty() ? std::nullopt : engine::Json::Parse(lines.back(), error);
        return value ? *value : engine::Value();
    }
};

TEST_F(SpectateRunTest, AHeadlessBattleEndsWithASummaryLineThatTheSeedDecides) {
    const std::string args = "--headless --scene 02GameScene --spectate --seconds 30 --seed 3";
    // The saved preferences this run would use if it used any.
    const std::string env = "TANKBATTLE_PREFS=" + (folder / "prefs.json").string() + " ";
    const GameResult first = Run(args, env);
    ASSERT_EQ(first.code, 0) << first.err;
    const engine::Value summary = LastLine(first.out);
    ASSERT_TRUE(summary.isObject()) << first.out;
    for (const char* key : {"kills", "shots", "hits", "longestStuck", "leftMap", "tanks", "seconds",
                            "seed", "digest", "stuck"}) {
        EXPECT_NE(summary.Find(key), nullptr) << key;
    }
    EXPECT_EQ(summary.Find("tanks")->asInt(), 10);  // the player and nine enemies
    EXPECT_EQ(summary.Find("seed")->asInt(), 3);
    EXPECT_NEAR(summary.Find("seconds")->asNumber(), 30.0, 0.02);
    const GameResult second = Run(args, env);
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(Lines(second.out).back(), Lines(first.out).back());
    // Spectating leaves the saved progress alone.
    EXPECT_FALSE(std::filesystem::exists(folder / "prefs.json"));
}

TEST_F(SpectateRunTest, ABattleWithNothingToWatchIsRefused) {
    struct Case {
        const char* args;
        const char* says;
    };
    for (const Case& c :
         {Case{"--headless --spectate --scene Sandbox", "battle scene"},
          Case{"--headless --spectate", "battle scene"},
          Case{"--headless --spectate --scene 02GameScene --no-enemy", "nothing to watch"}}) {
        SCOPED_TRACE(c.args);
        const GameResult r = Run(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find("--spectate"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("digest"), std::string::npos);
    }
}

}  // namespace
