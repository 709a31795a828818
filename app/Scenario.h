#pragma once

#include "platform/core/Value.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

/// A scripted headless run: preferences to set first, the scene (and for the battle the
/// tank and mode), how long to run, timed input and calls, and probes that print component
/// fields at given game times.
///
///     {"seed": 7, "scene": "02GameScene", "tank": 3, "noEnemy": true, "duration": 2.0,
///      "prefs": {"Coins": 500},
///      "probes": [{"at": 0.5, "component": "DataManager", "fields": ["allCoins"]},
///                 {"at": 0.5, "path": "Car", "component": "Transform",
///                  "fields": ["position"]}],
///      "input": [{"at": 0.2, "key": "w", "down": true},
///                {"at": 0.4, "pointer": "down", "position": [640, 360]},
///                {"at": 0.6, "click": "Canvas/Reset"},
///                {"at": 0.7, "click": true, "component": "Button"},
///                {"at": 1.0, "component": "DataManager", "call": "AddCoins", "args": [100]},
///                {"at": 1.2, "path": "Tank", "message": "Pause", "args": [true],
///                 "broadcast": true}]}
struct Scenario {
    /// Longest run a scenario may ask for, in seconds of game time.
    static constexpr double kMaxDuration = 1.0e6;

    /// Reads fields of a component: the one of type `component` on the object at `path`, or
    /// without a path the first live instance of that type in the scene. "Transform" reads
    /// the object at `path` itself.
    struct Probe {
        /// Place in the file's "probes".
        size_t index = 0;
        /// Game time, seconds.
        double at = 0.0;
        /// Object path; may be empty, except for Transform.
        std::string path;
        /// Component type name, or "Transform".
        std::string component;
        /// Dotted field paths ("tankList.0.currentHP").
        std::vector<std::string> fields;
    };

    /// One timed event: a key, the pointer (mouse, which is also finger 0), a click on a UI
    /// element, a call of a component's declared operation, or a named message to an object.
    struct InputEvent {
        /// What the event does.
        enum class Kind { Key, PointerDown, PointerMove, PointerUp, Click, Call, Message, Pad };
        /// Place in the file's "input".
        size_t index = 0;
        /// Game time, seconds.
        double at = 0.0;
        /// What the event does.
        Kind kind = Kind::Key;
        /// Key name, for Key.
        std::string key;
        /// Pressed (true) or released, for Key.
        bool down = true;
        /// Pixels from the bottom-left, for pointer events.
        float x = 0.0f;
        /// Pixels from the bottom-left, for pointer events.
        float y = 0.0f;
        /// Object path of the target of Click, Call and Message (may be empty).
        std::string path;
        /// Component type of the target of Click, Call and Message (may be empty).
        std::string component;
        /// The operation of a Call, the message of a Message.
        std::string name;
        /// Plain arguments of a Call or Message.
        engine::Value::Array args;
        /// Message: also to every active object below the target.
        bool broadcast = false;
        /// Pad: an axis (0 up) or, from 16, a button; 255 plugs the pad in or out (down).
        int padCode = 0;
        /// Pad: the axis value.
        float value = 0.0f;
    };

    /// Seed of the random source, unless --seed is given.
    std::optional<uint64_t> seed;
    /// Scene to load.
    std::string scene;
    /// Seconds of game time to run.
    double duration = 0.0;
    /// Battle set-up: the tank id handed to the battle scene.
    std::optional<int> tank;
    /// Battle set-up: the no-enemy mode.
    bool noEnemy = false;
    /// Preference values set before the scene loads.
    std::vector<std::pair<std::string, int>> prefs;
    /// Probes, sorted by time.
    std::vector<Probe> probes;
    /// Input events, calls and messages, sorted by time.
    std::vector<InputEvent> input;

    /// Reads a scenario file; on failure `error` gives the file, the place and the reason.
    static std::optional<Scenario> Load(const std::filesystem::path& file, std::string& error);
    /// Builds a scenario from parsed data; `error` gives the place and the reason. Component
    /// types, their fields and operations are checked against the global type registry.
    static std::optional<Scenario> FromValue(const engine::Value& data, std::string& error);
};
