// The crash path through the game binary: a test-only fault in a child process (the game run
// by the test) leaves a report beside the preference file with the version, the command
// line, the seed, the log, a symbolised backtrace and the replay up to the crash; stderr
// names it, the next start mentions it once, and the preference file is left as it was.

#include "GameRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class CrashReportTest : public GameRunTest {
  protected:
    std::vector<std::filesystem::path> Reports(const std::string& extension) const {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("crash-", 0) == 0 && entry.path().extension() == extension) {
                files.push_back(entry.path());
            }
        }
        return files;
    }
};

TEST_F(CrashReportTest, EveryFatalCauseWritesAReportAndLeavesTheSavedProgressAlone) {
    struct Case {
        const char* kind;
        const char* cause;
    };
    const std::vector<Case> cases = {{"segv", "SIGSEGV"},
                                     {"abort", "SIGABRT"},
                                     {"fpe", "SIGFPE"},
                                     {"exception", "uncaught exception"}};
    const std::string progress = R"({"version": 1, "values": {"Coins": 4321, "Tank3": 1}})";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            std::filesystem::remove_all(entry.path());
        }
        const std::string prefs = Write("prefs.json", progress);
        const auto written = std::filesystem::last_write_time(prefs);
        const GameResult r =
            Run("--headless --scene 02GameScene --tank 3 --seed 9 --seconds 5" + prefsArg,
                std::string("TANKBATTLE_TEST_CRASH=") + c.kind + "@40 ");
        EXPECT_EQ(r.code, -1) << r.err;
        EXPECT_EQ(Read(prefs), progress);
        EXPECT_EQ(std::filesystem::last_write_time(prefs), written);

        const auto reports = Reports(".txt");
        ASSERT_EQ(reports.size(), 1u) << r.err;
        EXPECT_NE(r.err.find("tankbattle: crashed"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(reports[0].string()), std::string::npos) << r.err;
        const std::string report = Read(reports[0]);
        for (const std::string& part :
             {std::string("cause: ") + c.cause, std::string("seed: 9"),
              std::string("command line: "), std::string("--tank 3 --seed 9"),
              std::string("backtrace:"), std::string("source lines:"),
              std::string("GameApp::RunHeadless"), std::string("last log lines:"),
              std::string("Init DataManager")}) {
            EXPECT_NE(report.find(part), std::string::npos) << part << "\n" << report;
        }
        EXPECT_NE(report.find("version: " + Lines(Run("--version").out).at(0)), std::string::npos);

        // The run up to the crash plays back, cut short where it stopped.
        const auto replays = Reports(".tbreplay");
        ASSERT_EQ(replays.size(), 1u);
        const GameResult watched = Run("--replay " + replays[0].string() + " --headless");
        EXPECT_EQ(watched.code, 0) << watched.err;
        EXPECT_NE(watched.out.find("\"frames\":40"), std::string::npos) << watched.out;
        EXPECT_NE(watched.err.find("cut short"), std::string::npos) << watched.err;
    }
}

TEST_F(CrashReportTest, TheNextStartMentionsAReportOnce) {
    const GameResult crashed =
        Run("--headless --frames 10" + prefsArg, "TANKBATTLE_TEST_CRASH=segv@3 ");
    ASSERT_EQ(crashed.code, -1);
    const GameResult next = Run("--headless --frames 2" + prefsArg);
    EXPECT_EQ(next.code, 0) << next.err;
    EXPECT_EQ(CountOf(next.err, "crashed in an earlier run"), 1) << next.err;
    const GameResult after = Run("--headless --frames 2" + prefsArg);
    EXPECT_EQ(CountOf(after.err, "crashed in an earlier run"), 0) << after.err;
}

}  // namespace
