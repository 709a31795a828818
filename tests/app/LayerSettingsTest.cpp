// The game's layer table comes from its settings file: faults there or in the names a scene
// uses are load errors that say where.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Each test builds a small assets folder from nothing, runs the game binary on it as a child
// process and checks the exit code and printed text.
class LayerSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep the folders apart when several test processes run
        // at once.
        assets = std::filesystem::temp_directory_path() /
                 ("tb-layers-app-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(assets / "scenes");
    }
    void TearDown() override { std::filesystem::remove_all(assets); }

    // Opening the stream truncates an existing file, so a second Write under the same name
    // replaces the first text. The target folder must exist already; SetUp makes "scenes".
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(assets / name) << text;
    }
    // Runs one headless frame of the launch scene; returns the exit code, output in `output`.
    int Run() {
        // popen reads only standard output, so 2>&1 merges the error text into it. The preferences
        // go into the temporary folder too and vanish with it.
        const std::string command = std::string(TB_APP_PATH) + " --headless --frames 1 --prefs " +
                                    (assets / "prefs.json").string() + " --assets " +
                                    assets.string() + " 2>&1";
        // Text left from an earlier Run in the same test could otherwise satisfy a later check.
        output.clear();
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr) {
            return -1;
        }
        std::array<char, 4096> buffer{};
        // fgets takes at most 4095 characters at a time, so a longer line arrives in pieces that
        // are joined here.
        while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
            output += buffer.data();
        }
        const int status = ::pclose(pipe);
        // A child ended by a signal has no exit code; -1 then differs from both the 0 and the 2
        // that the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::filesystem::path assets;
    std::string output;
};

// The ignored pair mixes the two ways to name a layer: "Default" by name, and 11 by the number
// given to "Tank Body".
constexpr const char* kGame =
    R"({"launchScene": "Field", "persistentTemplates": [],
        "layers": {"Default": 0, "Tank Body": 11}, "ignoredLayerPairs": [["Default", 11]]})";

TEST_F(LayerSettingsTest, ScenesNameTheLayersOfTheSettings) {
    Write("game.json", kGame);
    Write("scenes/Field.json", R"({"objects": [{"name": "Hull", "layer": "Tank Body"}]})");
    EXPECT_EQ(Run(), 0) << output;
    // The same scene file is replaced by one with a misspelt layer on a nested object, so the
    // message has to give the path Turret/Gun and not just the name.
    Write(
        "scenes/Field.json",
        R"({"objects": [{"name": "Turret", "children": [{"name": "Gun", "layer": "Tank Bdy"}]}]})");
    EXPECT_EQ(Run(), 2);
    EXPECT_NE(output.find((assets / "scenes" / "Field.json").string() +
                          ": Turret/Gun: \"layer\": unknown layer \"Tank Bdy\""),
              std::string::npos)
        << output;
}

TEST_F(LayerSettingsTest, AFaultyLayerTableStopsTheStartWithOneLine) {
    // The scene itself is valid, which leaves the layer table as the one cause of the refusal.
    Write("scenes/Field.json", R"({"objects": []})");
    Write("game.json", R"({"launchScene": "Field", "persistentTemplates": [],
                           "ignoredLayerPairs": [["Default", "Sky"]]})");
    EXPECT_EQ(Run(), 2);
    // Comparing the whole output, not searching in it, also fails the test if a second line is
    // printed.
    EXPECT_EQ(output, "tankbattle: error: " + (assets / "game.json").string() +
                          ": \"ignoredLayerPairs\": item 0: unknown layer \"Sky\"\n");
}

}  // namespace
