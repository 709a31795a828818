// The input mode through the game binary: --input chooses it, the choice is saved with the
// preferences and holds for the next run; anything but "touch" or "keyboard" is refused.

#include "GameRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class InputModeTest : public GameRunTest {};

TEST_F(InputModeTest, TheChosenModeIsRememberedForTheNextBattle) {
    const std::string probe = Write("probe.json", R"({"scene": "02GameScene", "duration": 0.3,
        "probes": [{"at": 0.2, "component": "Game_Controller_CS",
                    "fields": ["isMobileInput", "mobileInput.activeSelf"]}]})");
    GameResult r = Run("--input touch --scenario " + probe + prefsArg);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find(R"("isMobileInput":true)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(R"("mobileInput.activeSelf":true)"), std::string::npos) << r.out;
    EXPECT_NE(Read(folder / "prefs.json").find(R"("InputMode": 1)"), std::string::npos);
    // No --input: the remembered touch mode, although this machine has a mouse.
    r = Run("--scenario " + probe + prefsArg);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find(R"("isMobileInput":true)"), std::string::npos) << r.out;
    r = Run("--input keyboard --scenario " + probe + prefsArg);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find(R"("isMobileInput":false)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(R"("mobileInput.activeSelf":false)"), std::string::npos) << r.out;
    EXPECT_NE(Read(folder / "prefs.json").find(R"("InputMode": 0)"), std::string::npos);
}

TEST_F(InputModeTest, AnUnknownModeIsRefused) {
    const GameResult r = Run("--headless --scene 02GameScene --input mouse" + prefsArg);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("tankbattle: error: --input"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("touch or keyboard"), std::string::npos) << r.err;
}

}  // namespace
