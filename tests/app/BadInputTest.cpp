// Damaged and extreme data files and command lines, as a hostile user would try them: each is
// one clear error line and exit code 2 (or is handled as stated), never a crash or a hang.

#include "GameRun.h"
#include "platform/core/Json.h"
#include "platform/core/Utf8.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Each test writes its bad input below the test's folder, runs the game on it through a shell
// command and checks the exit code and the printed text. Tests that loop over several asset
// folders delete the copy after each pass, so that the next case starts from a fresh one.
class BadInputTest : public GameRunTest {
  protected:
    // Expects exit code 2 and exactly one line, "tankbattle: error: ..." containing `message`.
    void ExpectOneErrorLine(const GameResult& r, const std::string& message,
                            const std::string& what) {
        EXPECT_EQ(r.code, 2) << what << "\n" << r.output;
        const auto err = Lines(r.err);
        // This must be an assertion, as the first line is read next. It leaves only this helper:
        // the calling test goes on with its own checks.
        ASSERT_EQ(err.size(), 1u) << what << "\n" << r.err;
        // Searching backwards from position 0 can match only at the very start, so this is a test
        // for the prefix.
        EXPECT_EQ(err[0].rfind("tankbattle: error: ", 0), 0u) << err[0];
        EXPECT_NE(err[0].find(message), std::string::npos) << what << "\n" << err[0];
        EXPECT_LT(err[0].size(), 400u) << "no page-long bounds: " << err[0];
    }
    // An assets folder with one more scene.
    std::string AssetsWithScene(const std::string& name, const std::string& text) {
        const std::filesystem::path assets = CopyAssets();
        // The temporary stream is closed at the end of this statement, so the scene is fully on
        // disk before the path is handed out.
        std::ofstream(assets / "scenes" / (name + ".json")) << text;
        return assets.string();
    }
    // A scene with one object carrying the given component members.
    static std::string SceneWith(const std::string& component) {
        // The text goes in between the array's brackets as it is, so it may hold several
        // components separated by commas, as the UiRect and Text case does.
        return R"({"objects": [{"name": "Thing", "components": [)" + component + "]}]}";
    }
};

TEST_F(BadInputTest, DeepNestingIsRefusedByEveryReaderWithoutOverflowingTheStack) {
    // The first 512 brackets are accepted and the one at column 513 is refused, so the closing
    // half is never reached.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    ExpectOneErrorLine(Run("--scenario " + Write("deep.json", deep)),
                       "deep.json: line 1, column 513: nested deeper than 512 levels", "scenario");
    // A scene of thousands of nested children: refused by the reader, before any tree.
    std::string children;
    // Each child adds two levels, its object and its array of children, so 3000 of them make about
    // 6000 levels against the reader's 512.
    for (int i = 0; i < 3000; ++i) {
        children += R"({"name": "C", "children": [)";
    }
    for (int i = 0; i < 3000; ++i) {
        children += "]}";
    }
    const std::string assets = AssetsWithScene("Deep", R"({"objects": [)" + children + "]}");
    GameResult r = Run("--headless --frames 1 --scene Deep --assets " + assets + prefsArg);
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find("Deep.json: line 1, column "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("nested deeper than 512 levels"), std::string::npos) << r.output;
    // Deep but within the reader's limit: the tree limit speaks.
    std::string tree;
    // 220 children make 440 levels, and the outer object and array bring that to 442. This passes
    // the reader's limit of 512, while 220 nested objects exceed the tree's limit of 200.
    for (int i = 0; i < 220; ++i) {
        tree += R"({"name": "C", "children": [)";
    }
    for (int i = 0; i < 220; ++i) {
        tree += "]}";
    }
    r = Run("--headless --frames 1 --scene Tree --prefs " + (folder / "p.json").string() +
            " --assets " + AssetsWithScene("Tree", R"({"objects": [)" + tree + "]}"));
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find("objects nested deeper than 200 levels"), std::string::npos)
        << r.output;
}

TEST_F(BadInputTest, NumbersOutOfRangeAreRefusedWithThePlace) {
    // The number fills columns 31 to 35, so the reported column is that of its last character.
    ExpectOneErrorLine(
        Run("--scenario " + Write("n.json", R"({"scene":"Sandbox","duration":1e400})")),
        "n.json: line 1, column 35: number overflow parsing '1e400'", "duration");
    // A position beyond double, and one beyond float, in a scene.
    for (const char* position : {"1e400", "1e300"}) {
        // The two values fail at different stages. 1e400 is beyond the largest double, about
        // 1.8e308, and stops the JSON parser. 1e300 parses, but is beyond the largest float, about
        // 3.4e38, and is refused when the position is read. Items count from 0, so item 1 is the
        // middle coordinate.
        const std::string assets =
            AssetsWithScene("Far", std::string(R"({"objects": [{"name": "Far", "position": [0, )") +
                                       position + ", 0]}]}");
        const GameResult r = Run("--headless --frames 1 --scene Far --assets " + assets + prefsArg);
        EXPECT_EQ(r.code, 2) << position << "\n" << r.output;
        EXPECT_NE(r.output.find("Far.json: "), std::string::npos) << r.output;
        // Making one side a std::string compares the characters; two plain pointers would compare
        // addresses.
        EXPECT_NE(r.output.find(position == std::string("1e400") ? "number overflow"
                                                                 : "\"position\": item 1: "
                                                                   "expected a number of at most"),
                  std::string::npos)
            << r.output;
        std::filesystem::remove_all(folder / "assets");
    }
}

TEST_F(BadInputTest, BytesThatAreNotUtf8KeepScenarioOutputValidJsonLines) {
    // A preference path through a folder named by the byte 0xFF, which is a file: saving
    // there fails, and the warning comes at exit.
    Write("\xff", "not a folder");
    const std::string scenario = Write("s.json", R"({"scene": "Sandbox", "duration": 0.1,
        "prefs": {"Coins": 5}})");
    // The quotes keep the shell from touching the odd byte. A path that continues below a regular
    // file cannot be created, yet a failed save of the preferences leaves the exit code at 0.
    const GameResult r = Run("--scenario " + scenario + " --prefs '" +
                             (folder / "\xff" / "prefs.json").string() + "'");
    EXPECT_EQ(r.code, 0) << r.output;
    int warnings = 0;
    // Every line is parsed, not just the warnings, because one raw 0xFF byte anywhere would make
    // its line invalid JSON.
    for (const std::string& line : Lines(r.out)) {
        std::string error;
        const auto value = engine::Json::Parse(line, error);
        ASSERT_TRUE(value && value->isObject()) << line << "\n" << error;
        if (value->Find("level") != nullptr && *value->Find("level") == engine::Value("warning")) {
            ++warnings;
            // The text looked for is four plain characters, a backslash followed by xff: the byte
            // is spelled out in the log instead of being copied.
            EXPECT_NE(value->Find("log")->asString().find("\\xff"), std::string::npos) << line;
        }
    }
    EXPECT_GE(warnings, 1) << r.out;
    EXPECT_TRUE(r.err.empty()) << r.err;
}

TEST_F(BadInputTest, NamesLongerThanTheFileSystemAllowsAreUnknownScenes) {
    // Common Linux file systems allow 255 bytes for a name, so looking up 300 gives an error of
    // its own rather than a plain "not found". The user must still see an unknown scene.
    const std::string name(300, 'A');
    ExpectOneErrorLine(Run("--headless --scene " + name + prefsArg), "unknown scene \"AAAA",
                       "command line");
    const std::string scenario =
        Write("long.json", R"({"scene": ")" + name + R"(", "duration": 1})");
    ExpectOneErrorLine(Run("--scenario " + scenario), scenario + ": scene: unknown scene",
                       "scenario");
    // A template reference of that length inside a scene.
    const std::string assets =
        AssetsWithScene("Ref", R"({"objects": [{"template": ")" + name + R"("}]})");
    const GameResult r = Run("--headless --frames 1 --scene Ref --assets " + assets + prefsArg);
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find("unknown template \"AAAA"), std::string::npos) << r.output;
}

TEST_F(BadInputTest, CountsAndSizesInDataHaveLimits) {
    struct Case {
        std::string component;
        std::string message;
    };
    // The values are both just odd and extreme: 2147483647 is the largest 32-bit signed integer,
    // where adding one would overflow, and 1e30 still fits a float but is useless as a rate.
    const Case cases[] = {
        {R"({"type": "SandboxTerrain", "samples": 100000})",
         "SandboxTerrain: field \"samples\": 100000 is out of range (limit: 2 to 1025)"},
        {R"({"type": "SandboxTerrain", "samples": 2147483647})",
         "field \"samples\": 2147483647 is out of range (limit: 2 to 1025)"},
        {R"({"type": "SandboxTerrain", "crates": 1000000})",
         "field \"crates\": 1000000 is out of range (limit: 0 to 1000)"},
        {R"({"type": "ParticleSystem", "maxParticles": 2000000000})",
         "field \"maxParticles\": 2000000000 is out of range (limit: 0 to 100000)"},
        {R"({"type": "ParticleSystem", "rateOverTime": 1e30})",
         "field \"rateOverTime\": 1e+30 is out of range (limit: 0 to 100000)"},
        {R"({"type": "TerrainCollider", "width": 70000})",
         "field \"width\": 70000 is out of range (limit: 0 to 4097)"},
        {R"({"type": "UiRect"}, {"type": "Text", "fontSize": 100000})",
         "field \"fontSize\": 100000 is out of range (limit: 1 to 500)"},
    };
    for (const Case& c : cases) {
        const std::string assets = AssetsWithScene("Big", SceneWith(c.component));
        const GameResult r = Run("--headless --frames 1 --scene Big --assets " + assets + prefsArg);
        // This checks that the line names the scene file and the object; the check after it covers
        // the field, the value and the limits.
        ExpectOneErrorLine(r, "Big.json: Thing: ", c.component);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.component << "\n" << r.err;
        std::filesystem::remove_all(folder / "assets");
    }
}

TEST_F(BadInputTest, CommandLineNumbersMustBeFiniteAndWithinTheirLimits) {
    struct Case {
        std::string args;
        std::string message;
    };
    // The seeds probe the edge of 64 bits: 18446744073709551616 is 2^64, one above the largest
    // accepted. NaN fails every comparison, so a plain "too small or too large" test would let it
    // through, and -0 compares equal to 0. The paired quotes reach the program as an empty
    // argument.
    const Case cases[] = {
        {"--headless --seconds nan", "--seconds: expected a number of seconds greater than 0"},
        {"--headless --seconds inf", "--seconds: expected"},
        {"--headless --seconds 1e7", "--seconds: expected"},
        {"--headless --seconds -0", "--seconds: expected"},
        {"--headless --at nan --screenshot x.png", "--at: expected a number of seconds from 0"},
        {"--headless --at -1 --screenshot x.png", "--at: expected"},
        {"--headless --frames 0", "--frames: expected a whole number of frames from 1"},
        {"--headless --frames 1.5", "--frames: expected"},
        {"--seed -1", "--seed: expected a whole number from 0 to 18446744073709551615"},
        {"--seed 18446744073709551616", "--seed: expected a whole number"},
        {"--seed 1e23", "--seed: expected a whole number"},
        {"--seed 0x10", "--seed: expected a whole number"},
        {"--prefs ''", "--prefs: expected a file path, got \"\""},
        {"--headless --screenshot ''", "--screenshot: expected a file path"},
    };
    for (const Case& c : cases) {
        // Refused while parsing the command line, before any file is touched.
        ExpectOneErrorLine(Run(c.args), c.message, c.args);
    }
    // The largest seed is a seed.
    EXPECT_EQ(Run("--headless --frames 1 --seed 18446744073709551615" + prefsArg).code, 0);
}

TEST_F(BadInputTest, AScreenshotThatCannotBeWrittenFailsTheRunAndLeavesNothingBroken) {
    // On Linux /dev/full can be opened, but every write to it fails for lack of space, so the
    // fault shows up only during writing.
    GameResult r = Run("--headless --scene Sandbox --screenshot /dev/full" + prefsArg);
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.err.find("tankbattle: error: the screenshot was not written to /dev/full"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
    // A write cut short (here by a file size limit, as by a full disk): the old picture stays,
    // and no temporary file is left.
    const std::string shot = Write("shot.png", "old picture");
    // The limit makes a write past a few kilobytes fail. Normally the system would also send a
    // signal that ends the process; the empty trap makes the shell ignore it, and the game
    // inherits that, so it sees an ordinary write error it can report.
    r = Run("--headless --scene Sandbox --screenshot " + shot + prefsArg,
            "trap '' XFSZ; ulimit -f 8; ");
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
    EXPECT_EQ(Read(shot), "old picture");
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos)
            << entry.path();
    }
    // And a good one is a whole PNG.
    r = Run("--headless --scene Sandbox --screenshot " + shot + prefsArg);
    EXPECT_EQ(r.code, 0) << r.output;
    // A PNG file starts with one non-text byte followed by these three letters, so the comparison
    // skips the first. It also shows that the old text was replaced.
    EXPECT_EQ(Read(shot).substr(1, 3), "PNG");
}

TEST_F(BadInputTest, LesserFaultsAreHandledAsStated) {
    // Parse errors keep their reason.
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"{\"scene\": \"Sandbox\xff\", \"duration\": 1}", "ill-formed UTF-8 byte"},
        {R"({"scene": "Sandbox", "duration": NaN})", "(NaN and Infinity are not JSON numbers)"},
        {R"({"scene": "Sandbox", "duration": Infinity})",
         "(NaN and Infinity are not JSON numbers)"},
        {R"({"scene": "Sandbox", "duration": 1, "duration": 2})", "duplicate key \"duration\""},
        {R"({"scene": "Sandbox", "duration": 1e9})",
         "duration: expected a positive number of "
         "seconds, at most 1000000"},
        {R"({"seed": 18446744073709551616, "scene": "Sandbox", "duration": 1})",
         "seed: expected a whole number"},
    };
    for (const Case& c : cases) {
        const std::string file = Write("lesser.json", c.text);
        const GameResult r = Run("--scenario " + file);
        ExpectOneErrorLine(r, c.message, c.text);
        // The first case puts a raw 0xFF byte in the file, and the error line must not pass it on.
        EXPECT_TRUE(engine::Utf8::IsValid(r.err)) << r.err;
    }
    // A scenario seed of 2^63 or more is a seed like any other.
    const std::string seeded = Write(
        "seeded.json", R"({"seed": 9223372036854775808, "scene": "Sandbox", "duration": 0.1})");
    // 9223372036854775808 is one more than a signed 64-bit integer can hold, so a reader that kept
    // whole numbers only as signed would fail here.
    EXPECT_EQ(Run("--scenario " + seeded).code, 0);
    // Templates that embed each other name the cycle and one file.
    const std::filesystem::path assets = CopyAssets();
    std::ofstream(assets / "templates" / "A.json")
        << R"({"name": "A", "children": [{"template": "B"}]})";
    std::ofstream(assets / "templates" / "B.json")
        << R"({"name": "B", "children": [{"template": "A"}]})";
    std::ofstream(assets / "scenes" / "Loop.json") << R"({"objects": [{"template": "A"}]})";
    const GameResult r =
        Run("--headless --frames 1 --scene Loop --assets " + assets.string() + prefsArg);
    EXPECT_EQ(r.code, 2);
    // The scene asks for A, A leads to B, and B's reference back to A closes the circle, so B's
    // file is the one named.
    EXPECT_NE(r.output.find((assets / "templates" / "B.json").string() +
                            ": B: templates embed each other in a cycle: A -> B -> A"),
              std::string::npos)
        << r.output;
    // A single path in the output shows that the files passed through on the way do not each add
    // their own name.
    EXPECT_EQ(CountOf(r.output, ".json"), 1) << r.output;
}

}  // namespace
