#pragma once

#include "platform/core/Value.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

/// A scripted headless run: preferences to set first, the scene, how long to run, and
/// probes that print component fields at given game times.
///
///     {"seed": 7, "scene": "01StartMenu", "duration": 2.0,
///      "prefs": {"Coins": 500},
///      "probes": [{"at": 0.5, "path": "GameRoot/DataManager", "component": "DataManager",
///                  "fields": ["allCoins"]}],
///      "input": [{"at": 0.2, "key": "w", "down": true},
///                {"at": 0.4, "pointer": "down", "position": [640, 360]},
///                {"at": 0.6, "click": "Canvas/Reset"}]}
struct Scenario {
    struct Probe {
        size_t index = 0;  // place in the file
        double at = 0.0;
        std::string path;
        std::string component;
        std::vector<std::string> fields;
    };

    /// One timed input event: a key, the pointer (mouse, which is also finger 0), or a
    /// click on a UI element by its object path.
    struct InputEvent {
        enum class Kind { Key, PointerDown, PointerMove, PointerUp, Click };
        double at = 0.0;
        Kind kind = Kind::Key;
        std::string key;  // key name, for Key
        bool down = true;
        float x = 0.0f;  // pixels from the bottom-left, for pointer events
        float y = 0.0f;
        std::string path;  // for Click
    };

    std::optional<uint64_t> seed;
    std::string scene;
    double duration = 0.0;
    std::vector<std::pair<std::string, int>> prefs;
    std::vector<Probe> probes;      // sorted by time
    std::vector<InputEvent> input;  // sorted by time

    /// Reads a scenario file; on failure `error` gives the file, the place and the reason.
    static std::optional<Scenario> Load(const std::filesystem::path& file, std::string& error);
    /// Builds a scenario from parsed data; `error` gives the place and the reason.
    static std::optional<Scenario> FromValue(const engine::Value& data, std::string& error);
};
