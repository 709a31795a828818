// The scenario runner end to end, through the game binary: targets by type, dotted probes,
// calls, messages, the battle set-up keys and the checks that make a run fail.

#include "GameRun.h"
#include "platform/core/Json.h"

#include <gtest/gtest.h>

namespace {

// Turns the output of a scenario run into JSON values that the tests can search by key, and
// prepares assets folders with a tank catalogue of a known size.
class ScenarioTest : public GameRunTest {
  protected:
    // The stdout lines of a run as JSON objects; fails the test on a line that is not one.
    std::vector<engine::Value> JsonLines(const GameResult& r) {
        std::vector<engine::Value> values;
        for (const std::string& line : Lines(r.out)) {
            std::string error;
            auto value = engine::Json::Parse(line, error);
            // An EXPECT lets the loop go on, so every bad line of a run is reported. A value that
            // parses but is not an object fails the test and is still kept.
            EXPECT_TRUE(value && value->isObject()) << line << "\n" << error;
            if (value) {
                values.push_back(std::move(*value));
            }
        }
        return values;
    }
    // The first output line that has `key` equal to `name`, or null.
    static const engine::Value* LineWith(const std::vector<engine::Value>& lines, const char* key,
                                         const engine::Value& name) {
        // The result points into the caller's vector, so that vector must outlive it and stay
        // unchanged. Passing the result of JsonLines directly would leave a dangling pointer.
        // Lines without the key are skipped.
        for (const engine::Value& line : lines) {
            if (const engine::Value* v = line.Find(key); v != nullptr && *v == name) {
                return &line;
            }
        }
        return nullptr;
    }
    // Accepts the null that LineWith returns when it finds nothing. A missing line, a missing
    // "values" object and a missing field all give the text "<missing>", so a comparison with an
    // expected value fails with something readable instead of crashing the test.
    static engine::Value ValueOf(const engine::Value* line, const char* field) {
        const engine::Value* values = line != nullptr ? line->Find("values") : nullptr;
        const engine::Value* v = values != nullptr ? values->Find(field) : nullptr;
        return v != nullptr ? *v : engine::Value("<missing>");
    }
    // An assets folder whose tank catalogue lists `count` tanks.
    std::string AssetsWithTanks(int count) {
        // The catalogue is rewritten in the folder that CopyAssets returns, and the rest of that
        // folder stays as it is.
        const std::filesystem::path assets = CopyAssets();
        std::string tanks = "{\"tanks\": [";
        for (int i = 0; i < count; ++i) {
            // Ids run from 0 to count - 1, with a comma before each entry but the first: a count
            // of 2 gives {"tanks": [{"id": 0}, {"id": 1}]}.
            tanks += (i == 0 ? "" : ", ") + std::string("{\"id\": ") + std::to_string(i) + "}";
        }
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before the game starts.
        std::ofstream(assets / "tanks.json") << tanks << "]}";
        // The leading space lets callers append the text directly to a command line.
        return " --assets " + assets.string();
    }
};

// Three probes cover the ways to reach a value: a component found by type alone, one found by type
// away from the scene's own objects, and one found by path whose fields lead on to another
// component.
TEST_F(ScenarioTest, ProbesByTypeFollowReferencesListsAndObjects) {
    const std::string scenario = Write("s.json", R"({"scene": "Sandbox", "duration": 0.5,
        "probes": [
          {"at": 0.2, "component": "SandboxHud",
           "fields": ["speedLabel.text", "car.mass", "car.position", "resetButton.name",
                      "car", "activeSelf"]},
          {"at": 0.2, "component": "DataManager", "fields": ["startCoins"]},
          {"at": 0.2, "path": "Canvas", "component": "Transform",
           "fields": ["SandboxHud.car.mass", "name", "tag"]}]})");
    const GameResult r = Run("--scenario " + scenario);
    ASSERT_EQ(r.code, 0) << r.output;
    const auto lines = JsonLines(r);
    // An output line carries the position of its probe in the scenario's list, counted from 0,
    // which is how the three results are told apart.
    const engine::Value* hud = LineWith(lines, "probe", engine::Value(0));
    ASSERT_NE(hud, nullptr) << r.out;
    EXPECT_EQ(*hud->Find("path"), engine::Value("Canvas")) << "the first live SandboxHud";
    EXPECT_TRUE(ValueOf(hud, "speedLabel.text").isString());
    EXPECT_EQ(ValueOf(hud, "car.mass"), engine::Value(1500.0f));
    EXPECT_TRUE(ValueOf(hud, "car.position").isArray());
    EXPECT_EQ(ValueOf(hud, "resetButton.name"), engine::Value("Reset"));
    // A reference probed by itself is written as an object that names its target; the fields of
    // the target appear only when the dotted path goes on, as in "car.mass".
    EXPECT_EQ(ValueOf(hud, "car"), engine::Value(engine::Value::Object{{"ref", "Car"}}));
    EXPECT_EQ(ValueOf(hud, "activeSelf"), engine::Value(true));
    // The wallet is found wherever the root put it.
    const engine::Value* wallet = LineWith(lines, "probe", engine::Value(1));
    ASSERT_NE(wallet, nullptr);
    EXPECT_EQ(*wallet->Find("path"), engine::Value("GameRoot/DataManager"));
    EXPECT_EQ(ValueOf(wallet, "startCoins"), engine::Value(999999));
    const engine::Value* canvas = LineWith(lines, "probe", engine::Value(2));
    // The probe targets the Transform, yet the path starts with a component type: SandboxHud is
    // looked up on the same object and then followed to its car.
    EXPECT_EQ(ValueOf(canvas, "SandboxHud.car.mass"), engine::Value(1500.0f));
    EXPECT_EQ(ValueOf(canvas, "name"), engine::Value("Canvas"));
}

// Follows one wallet through calls and messages: 500 from the scenario's prefs, plus 100, minus 50
// for the purchase, gives the 550 that GetAllCoins returns at 0.3 s. One delivered message then
// adds 7, which makes 557.
TEST_F(ScenarioTest, CallsRunDeclaredOperationsAndTheSavedFileShowsThem) {
    const std::string scenario = Write("calls.json", R"({"scene": "01StartMenu", "duration": 0.5,
        "prefs": {"Coins": 500},
        "input": [{"at": 0.1, "component": "DataManager", "call": "AddCoins", "args": [100]},
                  {"at": 0.2, "path": "GameRoot/DataManager", "component": "DataManager",
                   "call": "Buy", "args": [50]},
                  {"at": 0.3, "component": "DataManager", "call": "GetAllCoins"},
                  {"at": 0.4, "path": "GameRoot", "message": "AddCoins", "args": [7],
                   "broadcast": true},
                  {"at": 0.4, "path": "GameRoot", "message": "AddCoins", "args": [7]}],
        "probes": [{"at": 0.45, "component": "DataManager", "fields": ["allCoins"]}]})");
    // prefsArg is needed here because the test reads the preferences file after the run.
    const GameResult r = Run("--scenario " + scenario + prefsArg);
    ASSERT_EQ(r.code, 0) << r.output;
    const auto lines = JsonLines(r);
    const engine::Value* add = LineWith(lines, "call", engine::Value("AddCoins"));
    ASSERT_NE(add, nullptr) << r.out;
    EXPECT_EQ(add->Find("result"), nullptr) << "AddCoins returns nothing";
    EXPECT_EQ(*add->Find("path"), engine::Value("GameRoot/DataManager"));
    EXPECT_EQ(*LineWith(lines, "call", engine::Value("Buy"))->Find("result"), engine::Value(true));
    EXPECT_EQ(*LineWith(lines, "call", engine::Value("GetAllCoins"))->Find("result"),
              engine::Value(550));
    // The broadcast reaches the wallet below the root; the plain message finds no answer on
    // the root itself.
    int answered = 0;
    // Each message reports how many components answered. The broadcast adds 1 and the plain
    // message 0, so a sum of 1 shows that only one of them was delivered.
    for (const engine::Value& line : lines) {
        if (const engine::Value* a = line.Find("answered")) {
            answered += static_cast<int>(a->asInt());
        }
    }
    EXPECT_EQ(answered, 1);
    // If both messages had reached the wallet, this would read 564.
    EXPECT_EQ(ValueOf(LineWith(lines, "probe", engine::Value(0)), "allCoins"), engine::Value(557));
    // The run ends by saving the named file, which the test can check.
    std::string error;
    // The saved preferences lie one level down, under "values".
    auto saved = engine::Json::Parse(Read(folder / "prefs.json"), error);
    ASSERT_TRUE(saved) << error;
    EXPECT_EQ(*saved->Find("values")->Find("Coins"), engine::Value(557));
}

// These scenarios are well formed and name known types and fields, so their faults show only
// against the live scene. Such a run ends with code 1, while a scenario refused before the start
// ends with code 2.
TEST_F(ScenarioTest, ProblemsDuringTheRunFailItWithOneClearLine) {
    struct Case {
        const char* name;
        std::string body;  // scene, duration and one event or probe
        std::string message;
    };
    // The first case has a second probe at the same moment as the failing one, and still one error
    // line is expected.
    const Case cases[] = {
        {"NoLiveInstance",
         R"("scene": "Sandbox", "probes": [{"at": 0.1, "component": "Dropdown", "fields":
            ["options"]}, {"at": 0.1, "component": "Camera", "fields": ["depth"]}])",
         "probe 0: no live Dropdown in the scene"},
        {"NoObjectAtPath",
         R"("scene": "Sandbox", "probes": [{"at": 0.1, "path": "Nowhere", "component": "Text",
            "fields": ["text"]}])",
         "probe 0: no object at \"Nowhere\""},
        {"DeadEndPath",
         R"("scene": "Sandbox", "probes": [{"at": 0.1, "component": "SandboxHud", "fields":
            ["car.nothing"]}])",
         "cannot read \"car.nothing\": SandboxCar has no field \"nothing\""},
        {"CallWithMisfitArgument",
         R"("scene": "01StartMenu", "input": [{"at": 0.1, "component": "DataManager",
            "call": "AddCoins", "args": ["many"]}])",
         "call DataManager.AddCoins: argument 1: expected a 32-bit integer"},
        {"MessageWithMisfitArgument",
         R"("scene": "01StartMenu", "input": [{"at": 0.1, "path": "GameRoot/DataManager",
            "message": "AddCoins", "args": [true]}])",
         "message AddCoins: an answering component refused the arguments"},
        {"ClickByTypeWithoutOne",
         R"("scene": "01StartMenu", "input": [{"at": 0.1, "click": true,
            "component": "Dropdown"}])",
         "click: no live Dropdown in the scene"},
    };
    for (const Case& c : cases) {
        // The duration of 0.3 s is put in front of each body, so the events at 0.1 s fall well
        // inside the run. The case name becomes the file name, which also shows up in the error
        // line.
        const std::string scenario =
            Write(std::string(c.name) + ".json", "{\"duration\": 0.3, " + c.body + "}");
        const GameResult r = Run("--scenario " + scenario);
        EXPECT_EQ(r.code, 1) << c.name << "\n" << r.output;
        const auto err = Lines(r.err);
        // An ASSERT, because err[0] is read right after it.
        ASSERT_EQ(err.size(), 1u) << c.name << "\n" << r.err;
        // Matching at position 0 fixes the order of the line: program, scenario file, then the
        // words that mark a failure during the run.
        EXPECT_EQ(err[0].rfind("tankbattle: error: " + scenario + ": the run failed: ", 0), 0u)
            << err[0];
        EXPECT_NE(err[0].find(c.message), std::string::npos) << c.name << "\n" << err[0];
        // The failure is also a JSON log line among the output.
        EXPECT_NE(r.out.find(R"("level":"error","log":"scenario: )"), std::string::npos)
            << c.name << "\n"
            << r.out;
        // Called only for its check that each line on standard output is a JSON object, also when
        // the run fails.
        JsonLines(r);
    }
}

// Mistakes that can be found from the scenario text and the known scenes, types and operations
// stop the program with code 2. The message starts with the place of the fault, with list
// positions counted from 0.
TEST_F(ScenarioTest, MalformedScenariosAreRefusedBeforeTheRun) {
    struct Case {
        const char* name;
        std::string text;
        std::string message;
    };
    // Each scenario has a single fault, so the expected message is the only one that fits. The
    // text for the unknown scene ends after "Sandbox" without the closing bracket, because the
    // check looks for a part of the line and what follows in the list is left open.
    const Case cases[] = {
        {"ProbeAfterTheEnd",
         R"({"scene": "Sandbox", "duration": 1, "probes": [{"at": 1.5, "component": "Text",
            "fields": ["text"]}]})",
         "probes[0].at: 1.5 is after the end of the run (duration 1)"},
        {"InputAfterTheEnd",
         R"({"scene": "Sandbox", "duration": 1, "input": [{"at": 2, "key": "w", "down": true}]})",
         "input[0].at: 2 is after the end of the run (duration 1)"},
        {"UnknownScene", R"({"scene": "Nowhere", "duration": 1})",
         "scene: unknown scene \"Nowhere\" (scenes: 01StartMenu, 02GameScene, RenderBench, "
         "Sandbox"},
        {"UnknownType",
         R"({"scene": "Sandbox", "duration": 1, "probes": [{"at": 0, "component": "Tnak",
            "fields": ["x"]}]})",
         "probes[0].component: unknown component type \"Tnak\""},
        {"UnknownField",
         R"({"scene": "Sandbox", "duration": 1, "probes": [{"at": 0, "component": "Text",
            "fields": ["txet"]}]})",
         "probes[0].fields[0]: Text has no field \"txet\""},
        {"UnknownOperation",
         R"({"scene": "Sandbox", "duration": 1, "input": [{"at": 0, "component":
            "DataManager", "call": "AddCoin", "args": [1]}]})",
         "input[0].call: DataManager has no operation \"AddCoin\""},
        {"WrongArgumentCount",
         R"({"scene": "Sandbox", "duration": 1, "input": [{"at": 0, "component":
            "DataManager", "call": "AddCoins"}]})",
         "input[0].args: DataManager.AddCoins takes 1 argument, got 0"},
        {"MessageWithoutTarget",
         R"({"scene": "Sandbox", "duration": 1, "input": [{"at": 0, "message": "Pause"}]})",
         "input[0]: needs a \"path\", a \"component\" type or both"},
        {"KeyOfAnotherKind",
         R"({"scene": "Sandbox", "duration": 1, "input": [{"at": 0, "key": "w", "down": true,
            "args": [1]}]})",
         "input[0].args: not used by a key event"},
        {"TankBesideTheMenu", R"({"scene": "01StartMenu", "duration": 1, "tank": 1})",
         "tank: the battle set-up needs the battle scene (\"scene\": \"02GameScene\")"},
    };
    for (const Case& c : cases) {
        const std::string scenario = Write(std::string(c.name) + ".json", c.text);
        const GameResult r = Run("--scenario " + scenario);
        EXPECT_EQ(r.code, 2) << c.name << "\n" << r.output;
        // One line in total: the refusal must not be followed by a second message.
        EXPECT_EQ(Lines(r.err).size(), 1u) << c.name << "\n" << r.err;
        // The message has to come straight after the file name, so a correct text with a wrong
        // location in front of it would fail.
        EXPECT_NE(r.err.find("tankbattle: error: " + scenario + ": " + c.message),
                  std::string::npos)
            << c.name << "\n"
            << r.err;
    }
}

TEST_F(ScenarioTest, BattleSetUpReachesTheCarrierFromKeysAndFlags) {
    // Three tanks have the ids 0 to 2, so tank 2 below is the last valid choice and tank 3 the
    // first invalid one.
    const std::string assets = AssetsWithTanks(3);
    // The probe at time 0 reads the carrier at the very start of the run, before the 0.1 s of
    // battle have passed.
    const std::string scenario = Write("battle.json", R"({"scene": "02GameScene",
        "duration": 0.1, "tank": 2, "noEnemy": true,
        "probes": [{"at": 0, "component": "PassID",
                    "fields": ["selectTankId", "isNoEnemy", "isFirst"]}]})");
    GameResult r = Run("--scenario " + scenario + assets);
    ASSERT_EQ(r.code, 0) << r.output;
    // The values are printed in alphabetical order of their names, not in the order the probe asks
    // for them, and this text match depends on that.
    EXPECT_NE(r.out.find(R"("values":{"isFirst":true,"isNoEnemy":true,"selectTankId":2})"),
              std::string::npos)
        << r.out;
    // The command line wins over the scenario's keys.
    r = Run("--scenario " + scenario + assets + " --tank 1");
    ASSERT_EQ(r.code, 0) << r.output;
    // The scenario file still says tank 2, so a 1 here can only come from the flag.
    EXPECT_NE(r.out.find(R"("selectTankId":1)"), std::string::npos) << r.out;
    // Outside the catalogue: one line, exit code 2.
    r = Run("--scenario " + scenario + assets + " --tank 3");
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
    EXPECT_NE(r.err.find("--tank: no tank 3 in "), std::string::npos) << r.err;
    // The range in the message comes from the three entries of the rewritten catalogue.
    EXPECT_NE(r.err.find("(tank ids 0 to 2)"), std::string::npos) << r.err;
}

TEST_F(ScenarioTest, SeedsUseAllSixtyFourBits) {
    // This is 2 to the power 64 minus 1, the largest unsigned 64-bit number. A signed 64-bit
    // integer cannot hold it and a double would round it.
    const std::string big = Write("big.json", R"({"seed": 18446744073709551615,
        "scene": "Sandbox", "duration": 0.1})");
    EXPECT_EQ(Run("--scenario " + big).code, 0);
    // Converted to unsigned, -1 would become the same value as the largest seed above, so it has
    // to be refused and not wrapped.
    const std::string negative =
        Write("negative.json", R"({"seed": -1, "scene": "Sandbox", "duration": 0.1})");
    const GameResult r = Run("--scenario " + negative);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("seed: expected a whole number from 0 to 18446744073709551615"),
              std::string::npos)
        << r.err;
}

}  // namespace
