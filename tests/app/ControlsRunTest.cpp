// The player's controls through the game binary: a rebound fire key and forward key in a
// keyboard battle, and a game controller driving, looking, firing and being pulled out,
// all as scenario input.

#include "GameRun.h"
#include "platform/core/Json.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The tests run a scenario, collect its probe lines with `Probes` and read single values with
// `Field`. A probe's number is its place in the scenario's `probes` list, counted from 0, so
// inserting a probe shifts the numbers used in the checks.
class ControlsRunTest : public GameRunTest {
  protected:
    // Probe number -> the probe's values, from a run's output.
    std::map<int, engine::Value> Probes(const GameResult& r) {
        // Reads stdout alone, so error text never reaches the parser. If two lines carry the same
        // probe number, the later one replaces the earlier.
        std::map<int, engine::Value> probes;
        for (const std::string& line : Lines(r.out)) {
            std::string error;
            auto value = engine::Json::Parse(line, error);
            // Lines that are not JSON objects are skipped instead of failing the test. A lost
            // probe shows up later, as a missing field.
            if (!value || !value->isObject()) {
                continue;
            }
            const engine::Value* probe = value->Find("probe");
            const engine::Value* values = value->Find("values");
            if (probe != nullptr && values != nullptr) {
                // The values are copied because the parsed line they belong to is destroyed at the
                // end of each pass.
                probes[static_cast<int>(probe->asNumber())] = *values;
            }
        }
        return probes;
    }
    // An absent probe or field gives the text `<missing>`, which equals none of the booleans or
    // numbers the tests compare with. The check then fails with a readable value instead of
    // following a null pointer.
    static engine::Value Field(const std::map<int, engine::Value>& probes, int probe,
                               const char* field) {
        const auto it = probes.find(probe);
        const engine::Value* v = it != probes.end() ? it->second.Find(field) : nullptr;
        return v != nullptr ? *v : engine::Value("<missing>");
    }
};

// The old keys are tried first. Space is pressed at 1.0 s and the cannon read at 1.4 s, before K
// is touched, so the unloaded cannon at 3.15 s can be put down to K. W and the up arrow are each
// read while held, at 2.4 s and 4.0 s, since a released key would show nothing.
TEST_F(ControlsRunTest, ReboundKeysFireAndDriveAndTheOldKeysDoNot) {
    // Fire on K (11), forward on the up arrow (48).
    const std::string scenario = Write("keys.json", R"({
        "scene": "02GameScene", "tank": 3, "noEnemy": true, "duration": 5.0,
        "prefs": {"InputMode": 0, "BindFire": 11, "BindForward": 48},
        "input": [{"at": 1.0, "key": "space", "down": true},
                  {"at": 1.1, "key": "space", "down": false},
                  {"at": 1.5, "key": "w", "down": true},
                  {"at": 2.5, "key": "w", "down": false},
                  {"at": 3.0, "key": "k", "down": true},
                  {"at": 3.1, "key": "k", "down": false},
                  {"at": 3.2, "key": "up", "down": true},
                  {"at": 4.5, "key": "up", "down": false}],
        "probes": [{"at": 1.4, "component": "SimpleCannon", "fields": ["isReloaded"]},
                   {"at": 2.4, "component": "Drive_Control_CS", "fields": ["vertical"]},
                   {"at": 3.15, "component": "SimpleCannon", "fields": ["isReloaded"]},
                   {"at": 4.0, "component": "Drive_Control_CS", "fields": ["vertical"]}]})");
    const GameResult r = Run("--scenario " + scenario);
    ASSERT_EQ(r.code, 0) << r.err;
    const auto probes = Probes(r);
    // A cannon that is still loaded has not fired, so true is the proof that Space did nothing.
    // Two checks further down, false is the proof that K worked.
    EXPECT_EQ(Field(probes, 0, "isReloaded"), engine::Value(true)) << "Space still fired";
    EXPECT_EQ(Field(probes, 1, "vertical"), engine::Value(0.0)) << "W still drove";
    EXPECT_EQ(Field(probes, 2, "isReloaded"), engine::Value(false)) << "K did not fire";
    EXPECT_EQ(Field(probes, 3, "vertical"), engine::Value(1.0)) << "up did not drive";
}

// The pad is connected at 0.5 s, before any of its controls move. The left stick stays at 0.8 and
// is never set back, so when the pad goes at 3.5 s, only the disconnection can bring the drive
// value to zero. The trigger is read at 2.1 s, while it is still pulled.
TEST_F(ControlsRunTest, APadDrivesLooksFiresAndLetsGoWhenPulledOut) {
    const std::string scenario = Write("pad.json", R"({
        "scene": "02GameScene", "tank": 3, "noEnemy": true, "duration": 5.0,
        "prefs": {"InputMode": 0},
        "input": [{"at": 0.5, "pad": "connect", "down": true},
                  {"at": 1.0, "pad": "left y", "value": 0.8},
                  {"at": 1.0, "pad": "right x", "value": 1.0},
                  {"at": 2.0, "pad": "right trigger", "value": 1.0},
                  {"at": 2.2, "pad": "right trigger", "value": 0.0},
                  {"at": 3.5, "pad": "connect", "down": false}],
        "probes": [{"at": 1.9, "component": "Drive_Control_CS", "fields": ["vertical"]},
                   {"at": 1.9, "component": "Look_At_Point_CS", "fields": ["horizontal"]},
                   {"at": 1.9, "component": "GamepadControls", "fields": ["padPrompts"]},
                   {"at": 2.1, "component": "SimpleCannon", "fields": ["isReloaded"]},
                   {"at": 4.0, "component": "Drive_Control_CS", "fields": ["vertical"]},
                   {"at": 4.0, "component": "GamepadControls", "fields": ["padPrompts"]}]})");
    const GameResult r = Run("--scenario " + scenario);
    ASSERT_EQ(r.code, 0) << r.err;
    const auto probes = Probes(r);
    // 0.8 has no exact binary form, and as a float it is off by about 0.00000001. The tolerance
    // allows for that, whereas the values 0 and 1 elsewhere are compared exactly.
    EXPECT_NEAR(Field(probes, 0, "vertical").asNumber(), 0.8, 1e-6);
    // Only the sign is checked: a stick pushed fully right must give a positive turn, whatever its
    // scale.
    EXPECT_GT(Field(probes, 1, "horizontal").asNumber(), 0.0);
    EXPECT_EQ(Field(probes, 2, "padPrompts"), engine::Value(true));
    EXPECT_EQ(Field(probes, 3, "isReloaded"), engine::Value(false)) << "the trigger did not fire";
    // Read half a second after the pad was pulled out. A drive value left at 0.8 would mean the
    // tank keeps driving with nobody at the controls.
    EXPECT_EQ(Field(probes, 4, "vertical"), engine::Value(0.0));
    EXPECT_EQ(Field(probes, 5, "padPrompts"), engine::Value(false));
}

TEST_F(ControlsRunTest, MalformedPadEventsAreRefusedBeforeTheRun) {
    struct Case {
        const char* event;
        const char* message;
    };
    // The cases cover a stick beyond 1, a trigger below 0, an unknown control, a button without
    // its state, and a button given a `value` as well. Every event is at 1 s, inside the 2 s run,
    // so its time gives no reason to refuse it.
    const Case cases[] = {
        {R"({"at": 1, "pad": "left x", "value": 1.5})", "expected a stick deflection from -1 to 1"},
        {R"({"at": 1, "pad": "left trigger", "value": -0.2})", "expected a trigger depth"},
        {R"({"at": 1, "pad": "turbo", "down": true})", "unknown pad control \"turbo\""},
        {R"({"at": 1, "pad": "a"})", "expected true (pressed) or false (released)"},
        {R"({"at": 1, "pad": "a", "down": true, "value": 1})", "not used by a pad button event"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // Each pass overwrites the same file, which works because `Run` waits for the game to end
        // before the next pass begins.
        const std::string scenario =
            Write("bad.json", std::string(R"({"scene": "Sandbox", "duration": 2, "input": [)") +
                                  c.event + "]}");
        const GameResult r = Run("--scenario " + scenario);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

}  // namespace
