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
///                  "fields": ["allCoins"]}]}
struct Scenario {
    struct Probe {
        size_t index = 0;  // place in the file
        double at = 0.0;
        std::string path;
        std::string component;
        std::vector<std::string> fields;
    };

    std::optional<uint64_t> seed;
    std::string scene;
    double duration = 0.0;
    std::vector<std::pair<std::string, int>> prefs;
    std::vector<Probe> probes;  // sorted by time

    /// Reads a scenario file; on failure `error` gives the file, the place and the reason.
    static std::optional<Scenario> Load(const std::filesystem::path& file, std::string& error);
    /// Builds a scenario from parsed data; `error` gives the place and the reason.
    static std::optional<Scenario> FromValue(const engine::Value& data, std::string& error);
};
