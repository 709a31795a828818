/*
 * Starts the built game as a child process with different options and scenario files, then judges
 * the run by its exit code and printed text. A good run must exit with 0, and its probe lines are
 * searched as raw JSON text. A refused command line must exit with 2 and print one line naming the
 * option or the place in the file at fault. Input files are written into the test's own folder
 * before the run that reads them, so the tests share no state.
 */
#include "GameRun.h"

#include <gtest/gtest.h>

namespace {

class CommandLineTest : public GameRunTest {
  protected:
    // Runs the game; stdout and stderr together, as a user sees them.
    struct Result {
        int code;
        std::string output;
    };
    // Glues nothing in between: the text is all of stdout followed by all of stderr, not the order
    // in which the lines were printed. A run that died from a signal comes back with code -1, so
    // it fails checks for 0 and for 2 alike.
    Result RunGame(const std::string& args, const std::string& env = "") const {
        const GameResult r = Run(args, env);
        return {r.code, r.output};
    }
};

TEST_F(CommandLineTest, StartMenuRunsHeadlessAndInitsTheWalletOnce) {
    // `prefsArg` brings its own leading space, so it is appended directly. It keeps the saved
    // coins inside the test folder.
    const Result r = RunGame("--headless --scene 01StartMenu --seconds 1" + prefsArg);
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(CountOf(r.output, "Init DataManager"), 1) << r.output;
}

TEST_F(CommandLineTest, BattleSceneStartedDirectlyStillHasTheRoot) {
    // No start menu is loaded first, yet the second probe must find `GameRoot/DataManager`. Each
    // probe asks for one field, which lets the checks below match the whole `values` object,
    // braces included.
    const std::string scenario = Write("s.json", R"({"scene": "02GameScene", "duration": 0.5,
        "probes": [{"at": 0.1, "path": "PassID", "component": "PassID", "fields": ["isFirst"]},
                   {"at": 0.2, "path": "GameRoot/DataManager", "component": "DataManager",
                    "fields": ["startCoins"]}]})");
    const Result r = RunGame("--scenario " + scenario);
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find(R"("values":{"isFirst":true})"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(R"("values":{"startCoins":999999})"), std::string::npos) << r.output;
    // The needle ends with the closing quote of the message, so the log text has to match in full
    // while further fields may follow it.
    EXPECT_NE(r.output.find(R"({"level":"info","log":"Init DataManager")"), std::string::npos);
}

TEST_F(CommandLineTest, BadInputGivesOneLineErrorAndNonZeroExit) {
    struct Case {
        std::string args;
        std::string message;
    };
    // The second line of this text is ` "duration": }`. Its leading space is column 1 and the
    // colon column 12, so the brace standing where a value belongs is column 14, the position
    // expected below.
    const std::string notJson = Write("bad.json", "{\"scene\": \"01StartMenu\",\n \"duration\": }");
    const std::string badProbe =
        Write("probe.json", R"({"scene": "01StartMenu", "duration": 1, "probes": [{"at": -1}]})");
    const std::string badScene = Write("scene.json", R"({"scene": "Nowhere", "duration": 1})");
    const std::string badKey = Write("key.json", R"({"scene": "01StartMenu", "duration": 1,
        "input": [{"at": 0.1, "key": "hyperspace", "down": true}]})");
    // The first event is valid and the second mixes two kinds, so the error has to count from zero
    // and name `input[1]`.
    const std::string twoKinds = Write("kinds.json", R"({"scene": "01StartMenu", "duration": 1,
        "input": [{"at": 0.1, "key": "w", "down": true}, {"at": 0.2, "pointer": "down",
                   "click": "Canvas"}]})");
    // Each message is only a part of the expected line, which is why some command lines appear
    // twice with different parts. Where `badScene` is combined with `--scene` or `--seconds`, the
    // clash of options must be reported rather than the unknown scene in the file.
    const Case cases[] = {
        {"--bogus", "--bogus"},
        {"--headless --seconds -3", "--seconds"},
        {"--headless --frames abc", "--frames"},
        {"--headless --scene Nowhere" + prefsArg, "unknown scene \"Nowhere\""},
        {"--scenario /no/such/file.json", "/no/such/file.json"},
        {"--scenario " + notJson, notJson + ": line 2, column 14"},
        {"--scenario " + badProbe, badProbe + ": probes[0].at:"},
        {"--scenario " + badScene, "unknown scene \"Nowhere\""},
        {"--scenario " + badKey, badKey + ": input[0].key: unknown key name \"hyperspace\""},
        {"--scenario " + twoKinds, twoKinds + ": input[1]: needs exactly one of"},
        // What a new user tripped over.
        {"--headless --seconds 0",
         "--seconds: expected a number of seconds greater than 0 and "
         "at most 1000000, got \"0\""},
        {"--scenario " + badScene + " --scene Sandbox",
         "--scene: not allowed with --scenario (the scenario sets its scene)"},
        {"--scenario " + badScene + " --seconds 3", "--seconds: not allowed with --scenario"},
        {"--headless --scene Nowhere" + prefsArg,
         "(scenes: 01StartMenu, 02GameScene, RenderBench, Sandbox"},
        {"--scenario " + badScene, badScene + ": scene: unknown scene \"Nowhere\""},
    };
    for (const Case& c : cases) {
        const Result r = RunGame(c.args);
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.output;
        EXPECT_EQ(CountOf(r.output, "\n"), 1) << c.args << "\n" << r.output;
        // Stdout comes first in the joined text, so finding the prefix at position 0, together
        // with the single line break, also shows that nothing went to stdout.
        EXPECT_EQ(r.output.rfind("tankbattle: error: ", 0), 0u) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
    }
}

TEST_F(CommandLineTest, TimedInputDrivesTheSandboxCarAndClicksItsResetButton) {
    // W is held from 0.5 to 2.5 s and the speed is read at 2.5 s. The click follows at 2.55 s and
    // the position is read 0.05 s later, before the car can move far from its start.
    const std::string scenario = Write("drive.json", R"({"scene": "Sandbox", "duration": 3.5,
        "input": [{"at": 0.5, "key": "w", "down": true}, {"at": 2.5, "key": "w", "down": false},
                  {"at": 2.55, "click": "Canvas/Reset"}],
        "probes": [{"at": 0.4, "path": "Car", "component": "SandboxCar", "fields": ["mass"]},
                   {"at": 2.5, "path": "Canvas/Speed", "component": "Text", "fields": ["text"]},
                   {"at": 2.6, "path": "Car", "component": "Transform", "fields": ["position"]}]})");
    const Result r = RunGame("--scenario " + scenario);
    ASSERT_EQ(r.code, 0) << r.output;
    // Two seconds of throttle: well above walking pace.
    const std::string needle = R"("values":{"text":")";
    const size_t label = r.output.find(needle);
    ASSERT_NE(label, std::string::npos) << r.output;
    // `std::stoi` stops at the first character that is not a digit, so a unit after the number
    // does no harm. Only one probe reads `text`, so the first match is the speed label.
    const int kmh = std::stoi(r.output.substr(label + needle.size()));
    EXPECT_GT(kmh, 12) << r.output;
    // The reset button put the car back at its start, 1.2 m up at the origin.
    const std::string at = R"("values":{"position":[)";
    const size_t pose = r.output.find(at);
    ASSERT_NE(pose, std::string::npos) << r.output;
    float x = 0, y = 0, z = 0;
    // All three numbers must be read: x and z start at 0, so a failed parse would otherwise pass
    // their checks below.
    ASSERT_EQ(std::sscanf(r.output.c_str() + pose + at.size(), "%f,%f,%f", &x, &y, &z), 3);
    EXPECT_NEAR(x, 0.0f, 0.05f);
    // The wider tolerance leaves room for falling after the reset: 0.05 s of free fall is about
    // 0.012 m.
    EXPECT_NEAR(y, 1.2f, 0.1f);
    EXPECT_NEAR(z, 0.0f, 0.05f);
    EXPECT_EQ(CountOf(r.output, "warning"), 0) << r.output;
}

TEST_F(CommandLineTest, HelpListsTheOptionsAndTheScenes) {
    const Result r = RunGame("--help");
    EXPECT_EQ(r.code, 0);
    for (const char* option : {"--headless", "--scene", "--seed", "--seconds", "--frames",
                               "--prefs", "--scenario", "--tank", "--no-enemy"}) {
        EXPECT_NE(r.output.find(option), std::string::npos) << option;
    }
    EXPECT_NE(r.output.find("Scenes: 01StartMenu, 02GameScene, RenderBench, Sandbox"),
              std::string::npos)
        << r.output;
}

TEST_F(CommandLineTest, BattleFlagsAreCheckedAgainstTheSceneAndTheCatalogue) {
    const std::filesystem::path assets = CopyAssets();
    // Four empty entries make the valid ids 0 to 3. The temporary stream closes at the end of this
    // statement, so the file is complete before the game starts.
    std::ofstream(assets / "tanks.json") << R"({"tanks": [{}, {}, {}, {}]})";
    const std::string withAssets = " --assets " + assets.string() + prefsArg;
    // The highest valid id must be accepted, so the refusal of 4 below marks the exact limit.
    EXPECT_EQ(
        RunGame("--headless --scene 02GameScene --tank 3 --no-enemy --seconds 0.2" + withAssets)
            .code,
        0);
    struct Case {
        std::string args;
        std::string message;
    };
    // 99999999999 does not fit a 32-bit int, whose largest value is 2147483647. It must be refused
    // as malformed, not wrapped round to some other id.
    const Case cases[] = {
        {"--headless --scene 02GameScene --tank 4" + withAssets,
         "--tank: no tank 4 in " + (assets / "tanks.json").string() + " (tank ids 0 to 3)"},
        {"--headless --tank 1" + withAssets,
         "--tank: the battle set-up needs the battle scene (--scene 02GameScene)"},
        {"--headless --scene Sandbox --no-enemy" + withAssets,
         "--no-enemy: the battle set-up needs the battle scene"},
        {"--headless --scene 02GameScene --tank -1" + withAssets,
         "--tank: expected a tank id (a whole number, 0 or more), got \"-1\""},
        {"--headless --scene 02GameScene --tank 99999999999" + withAssets,
         "--tank: expected a tank id"},
    };
    for (const Case& c : cases) {
        const Result r = RunGame(c.args);
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.output;
        EXPECT_EQ(CountOf(r.output, "\n"), 1) << r.output;
        EXPECT_NE(r.output.find("tankbattle: error: " + c.message), std::string::npos)
            << c.args << "\n"
            << r.output;
    }
    // Without a catalogue the error says so.
    std::filesystem::remove(assets / "tanks.json");
    // Id 0 was valid with the four-entry catalogue, so this refusal comes from the missing file.
    // The removal has to follow the loop, whose first case needs the catalogue.
    const Result r = RunGame("--headless --scene 02GameScene --tank 0" + withAssets);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(
        r.output.find("the tank catalogue " + (assets / "tanks.json").string() + " is missing"),
        std::string::npos)
        << r.output;
}

TEST_F(CommandLineTest, ScenarioWithoutPrefsFileLeavesSavedProgressAlone) {
    const std::string scenario = Write("coins.json", R"({"scene": "01StartMenu", "duration": 0.1,
        "prefs": {"Coins": 42},
        "probes": [{"at": 0, "path": "GameRoot/DataManager", "component": "DataManager",
                    "fields": ["startCoins"]}]})");
    // The player's store, pointed into the test folder, stays untouched.
    const std::string env = "TANKBATTLE_PREFS=" + (folder / "prefs.json").string() + " ";
    // `Run` puts `env` directly before the binary's path, hence the space that ends it. `prefsArg`
    // is left out on purpose of the check: the folder starts empty, so a `prefs.json` found
    // afterwards would have been written by this run.
    const Result r = RunGame("--scenario " + scenario, env);
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find(R"("values":{"startCoins":999999})"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder / "prefs.json"));
}

}  // namespace
