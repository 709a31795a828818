// The player's key bindings: a rebound key drives the action and the old key goes quiet, a
// taken key is refused, and the choices survive a restart; the other control settings and
// the haptic pulses they switch.

#include "LogCapture.h"

#include "input/ControlSettings.h"
#include "input/Haptics.h"
#include "input/KeyBindings.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using engine::Input;
using engine::Key;

// Checks the key bindings, the other control settings and the haptic pulses without a battle.
// Bindings are changed with Rebind and take effect only once Apply hands them to an Input; Press
// then shows which game keys a physical key holds down. Save and Load carry the choices through a
// preference store, where only what differs from the defaults is kept. The last test counts rumble
// pulses in a bare world with the haptics switch on and off.
constexpr float kFrame = 1.0f / 60.0f;

// An unknown name fails the test but does not stop it: the negative index is still returned.
int Action(const char* name) {
    const int index = KeyBindings::Find(name);
    EXPECT_GE(index, 0) << name;
    return index;
}

// Presses a physical key for one frame and says which game keys were held.
std::vector<Key> Press(Input& input, Key physical) {
    input.QueueKey(physical, true);
    input.Poll(kFrame);
    std::vector<Key> held;
    // Asks for each key rather than the expected one, so that a press reaching a second game key
    // as well spoils the comparison.
    for (int k = 1; k < static_cast<int>(Key::Count); ++k) {
        if (input.GetKey(static_cast<Key>(k))) {
            held.push_back(static_cast<Key>(k));
        }
    }
    // Released and polled before returning, so that the next call starts with this key up.
    input.QueueKey(physical, false);
    input.Poll(kFrame);
    return held;
}

TEST(KeyBindingsTest, AReboundKeyDrivesTheActionAndTheOldKeyNoLongerDoes) {
    KeyBindings bindings;
    ASSERT_EQ(bindings.Rebind(Action("Fire"), Key::K), KeyBindings::Result::Done);
    ASSERT_EQ(bindings.Rebind(Action("Forward"), Key::Up), KeyBindings::Result::Done);
    Input input;
    bindings.Apply(input);
    // The result names the action's default key: Fire sits on Space, so the physical K reads as
    // Space.
    EXPECT_EQ(Press(input, Key::K), std::vector<Key>{Key::Space});
    EXPECT_EQ(Press(input, Key::Space), std::vector<Key>{});
    EXPECT_EQ(Press(input, Key::Up), std::vector<Key>{Key::W});
    EXPECT_EQ(Press(input, Key::W), std::vector<Key>{});
    // Keys no action moved are untouched.
    EXPECT_EQ(Press(input, Key::S), std::vector<Key>{Key::S});
}

TEST(KeyBindingsTest, AnActionCanMoveOntoAKeyAnotherActionLeft) {
    KeyBindings bindings;
    // This has to come first, since Space would be refused to the lock while Fire still holds it.
    ASSERT_EQ(bindings.Rebind(Action("Fire"), Key::K), KeyBindings::Result::Done);
    // Space is free now: the lock moves onto it.
    ASSERT_EQ(bindings.Rebind(Action("LockPointer"), Key::Space), KeyBindings::Result::Done);
    Input input;
    bindings.Apply(input);
    EXPECT_EQ(Press(input, Key::Space), std::vector<Key>{Key::G});
    // The mapping is not chained: K gives Space and stops there, although the physical Space now
    // gives G.
    EXPECT_EQ(Press(input, Key::K), std::vector<Key>{Key::Space});
    EXPECT_EQ(Press(input, Key::G), std::vector<Key>{});
}

TEST(KeyBindingsTest, TakenAndReservedKeysAreRefusedAndChangeNothing) {
    struct Case {
        const char* action;
        Key key;
        KeyBindings::Result result;
        const char* holder;
    };
    const Case cases[] = {
        {"Fire", Key::W, KeyBindings::Result::Conflict, "Forward"},
        {"Forward", Key::F1, KeyBindings::Result::Conflict, "Help"},
        {"Fire", Key::Escape, KeyBindings::Result::Reserved, nullptr},
        {"Fire", Key::None, KeyBindings::Result::Reserved, nullptr},
        {"Fire", Key::Space, KeyBindings::Result::Done, nullptr},  // its own key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // Fresh bindings for each case, so that no case sees the result of the one before.
        KeyBindings bindings;
        int holder = -1;
        EXPECT_EQ(bindings.Rebind(Action(c.action), c.key, &holder), c.result);
        // The holder is filled in only on a conflict; with the other results it keeps its -1.
        EXPECT_EQ(holder, c.holder != nullptr ? Action(c.holder) : -1);
        // This holds for the case that succeeds too, because Space is already Fire's default.
        EXPECT_TRUE(bindings.IsDefault());
    }
    KeyBindings bindings;
    // The two indices just outside the valid range, which runs from 0 to kCount - 1.
    EXPECT_EQ(bindings.Rebind(-1, Key::K), KeyBindings::Result::Unknown);
    EXPECT_EQ(bindings.Rebind(KeyBindings::kCount, Key::K), KeyBindings::Result::Unknown);
}

TEST(KeyBindingsTest, BindingsSurviveARestartAndResetClearsTheStore) {
    engine::PreferenceStore prefs;
    KeyBindings bindings;
    ASSERT_EQ(bindings.Rebind(Action("Fire"), Key::K), KeyBindings::Result::Done);
    ASSERT_EQ(bindings.Rebind(Action("Left"), Key::Left), KeyBindings::Result::Done);
    bindings.Save(prefs);
    EXPECT_EQ(prefs.GetInt("BindFire"), static_cast<int>(Key::K));
    EXPECT_FALSE(prefs.HasKey("BindForward"));  // defaults are not stored

    KeyBindings loaded;
    loaded.Load(prefs);
    // All actions are compared, since those left out of the store must come back as their
    // defaults.
    for (int i = 0; i < KeyBindings::kCount; ++i) {
        EXPECT_EQ(loaded.Bound(i), bindings.Bound(i)) << KeyBindings::kActions[i].name;
    }
    loaded.Reset();
    // Saving defaults has to delete the two entries written earlier, not merely skip them;
    // otherwise the next load would bring the old keys back.
    loaded.Save(prefs);
    EXPECT_TRUE(prefs.Values().empty());
}

TEST(KeyBindingsTest, DamagedStoredBindingsFallBackWithOneWarning) {
    LogCapture log;
    engine::PreferenceStore prefs;
    prefs.SetInt("BindFire", 99999);                           // no such key
    prefs.SetInt("BindShell", static_cast<int>(Key::Escape));  // reserved
    prefs.SetInt("BindBack", static_cast<int>(Key::W));        // Forward's key
    prefs.SetInt("BindHelp", static_cast<int>(Key::F5));       // fine
    KeyBindings bindings;
    // Each bad entry falls back alone, so the good F5 survives beside three faulty ones, and the
    // three together give a single warning.
    bindings.Load(prefs);
    EXPECT_EQ(bindings.Bound(Action("Fire")), Key::Space);
    EXPECT_EQ(bindings.Bound(Action("Shell")), Key::V);
    EXPECT_EQ(bindings.Bound(Action("Back")), Key::S);
    EXPECT_EQ(bindings.Bound(Action("Help")), Key::F5);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 1);
}

TEST(KeyBindingsTest, DefaultBindingsLeaveEveryKeyAsItIs) {
    Input input;
    // The bindings are a temporary that is gone after this statement, so the Input has to keep the
    // mapping itself.
    KeyBindings().Apply(input);
    for (int k = 1; k < static_cast<int>(Key::Count); ++k) {
        EXPECT_EQ(input.MappedKey(static_cast<Key>(k)), static_cast<Key>(k));
    }
    EXPECT_EQ(KeyBindings::KeyLabel(Key::LeftShift), "Left Shift");
    EXPECT_EQ(KeyBindings::KeyLabel(Key::F1), "F1");
}

TEST(ControlSettingsTest, ChoicesRoundTripDefaultsAreNotStoredAndRangesHold) {
    engine::PreferenceStore prefs;
    // An empty store loads as the defaults, and saving those must leave it empty.
    ControlSettings::Load(prefs).Save(prefs);
    EXPECT_TRUE(prefs.Values().empty());

    ControlSettings s;
    s.touchLook = 150;
    s.mouseLook = 40;
    s.padLook = 250;
    s.invertLook = true;
    s.haptics = false;
    s.leftHanded = true;
    s.Save(prefs);
    const ControlSettings back = ControlSettings::Load(prefs);
    EXPECT_EQ(back.touchLook, 150);
    EXPECT_EQ(back.mouseLook, 40);
    EXPECT_EQ(back.padLook, 250);
    EXPECT_TRUE(back.invertLook);
    EXPECT_FALSE(back.haptics);
    EXPECT_TRUE(back.leftHanded);

    // Written straight into the store, past Save, so that Load has to bring both values into
    // range.
    prefs.SetInt(ControlSettings::kMouseLookKey, -5);
    prefs.SetInt(ControlSettings::kPadLookKey, 100000);
    EXPECT_EQ(ControlSettings::Load(prefs).mouseLook, ControlSettings::kMinSensitivity);
    EXPECT_EQ(ControlSettings::Load(prefs).padLook, ControlSettings::kMaxSensitivity);
}

TEST(HapticsTest, PulsesReachThePadUnlessSwitchedOff) {
    engine::PreferenceStore prefs;
    engine::WorldOptions options;
    // Set before the world is made from the options. The store is declared ahead of the world and
    // so outlives it.
    options.prefs = &prefs;
    engine::World world(options);
    Input& input = world.AddSystem(std::make_unique<Input>());
    std::vector<int> lengths;
    // The tap keeps only the length in milliseconds, which is enough to count the pulses and
    // compare them.
    input.SetRumbleTap([&](float, float, int ms) { lengths.push_back(ms); });
    EXPECT_TRUE(Haptics::Pulse(world, Haptics::Kind::Fire));
    EXPECT_TRUE(Haptics::Pulse(world, Haptics::Kind::Hit));
    ASSERT_EQ(lengths.size(), 2u);
    EXPECT_LT(lengths[0], lengths[1]) << "a hit shakes longer than a shot";
    // Nothing is reloaded after this change, so Pulse has to look the switch up at the time of the
    // call.
    prefs.SetInt(ControlSettings::kHapticsKey, 0);
    EXPECT_FALSE(Haptics::Pulse(world, Haptics::Kind::Fire));
    EXPECT_EQ(lengths.size(), 2u);
}

}  // namespace
