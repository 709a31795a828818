#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct Result {
    int code;
    std::string output;  // stdout and stderr together
};

// Runs the game binary with arguments, on its own temporary preference file.
Result RunGame(const std::string& args, const std::string& env = "") {
    const std::string command = env + std::string(TB_APP_PATH) + " " + args + " 2>&1";
    Result result{-1, {}};
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
        result.output += buffer.data();
    }
    const int status = ::pclose(pipe);
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

int CountOf(const std::string& text, const std::string& needle) {
    int count = 0;
    for (size_t at = text.find(needle); at != std::string::npos;
         at = text.find(needle, at + needle.size())) {
        ++count;
    }
    return count;
}

class CommandLineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("tb-app-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        prefsArg = " --prefs " + (folder / "prefs.json").string();
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(folder / name) << text;
        return (folder / name).string();
    }
    std::filesystem::path folder;
    std::string prefsArg;
};

TEST_F(CommandLineTest, StartMenuRunsHeadlessAndInitsTheWalletOnce) {
    const Result r = RunGame("--headless --scene 01StartMenu --seconds 1" + prefsArg);
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(CountOf(r.output, "Init DataManager"), 1) << r.output;
}

TEST_F(CommandLineTest, BattleSceneStartedDirectlyStillHasTheRoot) {
    const std::string scenario = Write("s.json", R"({"scene": "02GameScene", "duration": 0.5,
        "probes": [{"at": 0.1, "path": "PassID", "component": "PassID", "fields": ["isFirst"]},
                   {"at": 0.2, "path": "GameRoot/DataManager", "component": "DataManager",
                    "fields": ["startCoins"]}]})");
    const Result r = RunGame("--scenario " + scenario);
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find(R"("values":{"isFirst":true})"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(R"("values":{"startCoins":999999})"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(R"({"level":"info","log":"Init DataManager")"), std::string::npos);
}

TEST_F(CommandLineTest, BadInputGivesOneLineErrorAndNonZeroExit) {
    struct Case {
        std::string args;
        std::string message;
    };
    const std::string notJson = Write("bad.json", "{\"scene\": \"01StartMenu\",\n \"duration\": }");
    const std::string badProbe =
        Write("probe.json", R"({"scene": "01StartMenu", "duration": 1, "probes": [{"at": -1}]})");
    const std::string badScene = Write("scene.json", R"({"scene": "Nowhere", "duration": 1})");
    const std::string badKey = Write("key.json", R"({"scene": "01StartMenu", "duration": 1,
        "input": [{"at": 0.1, "key": "hyperspace", "down": true}]})");
    const std::string twoKinds = Write("kinds.json", R"({"scene": "01StartMenu", "duration": 1,
        "input": [{"at": 0.1, "key": "w", "down": true}, {"at": 0.2, "pointer": "down",
                   "click": "Canvas"}]})");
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
    };
    for (const Case& c : cases) {
        const Result r = RunGame(c.args);
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.output;
        EXPECT_EQ(CountOf(r.output, "\n"), 1) << c.args << "\n" << r.output;
        EXPECT_EQ(r.output.rfind("tankbattle: error: ", 0), 0u) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
    }
}

TEST_F(CommandLineTest, TimedInputDrivesTheSandboxCarAndClicksItsResetButton) {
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
    const int kmh = std::stoi(r.output.substr(label + needle.size()));
    EXPECT_GT(kmh, 12) << r.output;
    // The reset button put the car back at its start, 1.2 m up at the origin.
    const std::string at = R"("values":{"position":[)";
    const size_t pose = r.output.find(at);
    ASSERT_NE(pose, std::string::npos) << r.output;
    float x = 0, y = 0, z = 0;
    ASSERT_EQ(std::sscanf(r.output.c_str() + pose + at.size(), "%f,%f,%f", &x, &y, &z), 3);
    EXPECT_NEAR(x, 0.0f, 0.05f);
    EXPECT_NEAR(y, 1.2f, 0.1f);
    EXPECT_NEAR(z, 0.0f, 0.05f);
    EXPECT_EQ(CountOf(r.output, "warning"), 0) << r.output;
}

TEST_F(CommandLineTest, HelpListsTheOptions) {
    const Result r = RunGame("--help");
    EXPECT_EQ(r.code, 0);
    for (const char* option :
         {"--headless", "--scene", "--seed", "--seconds", "--frames", "--prefs", "--scenario"}) {
        EXPECT_NE(r.output.find(option), std::string::npos) << option;
    }
}

TEST_F(CommandLineTest, ScenarioWithoutPrefsFileLeavesSavedProgressAlone) {
    const std::string scenario = Write("coins.json", R"({"scene": "01StartMenu", "duration": 0.1,
        "prefs": {"Coins": 42},
        "probes": [{"at": 0, "path": "GameRoot/DataManager", "component": "DataManager",
                    "fields": ["startCoins"]}]})");
    // The player's store, pointed into the test folder, stays untouched.
    const std::string env = "TANKBATTLE_PREFS=" + (folder / "prefs.json").string() + " ";
    const Result r = RunGame("--scenario " + scenario, env);
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find(R"("values":{"startCoins":999999})"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder / "prefs.json"));
}

}  // namespace
