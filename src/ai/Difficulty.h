#pragma once

#include "platform/prefs/PreferenceStore.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

/// The enemy difficulty the player chose: remembered in the preference store under
/// "Difficulty" (0 Easy, 1 Normal, 2 Hard); the settings panel and the command line set it.
/// The values of each level are an AIPreset of the assets' "difficulty.json".
class Difficulty {
  public:
    Difficulty() = delete;

    /// The preference key.
    static constexpr std::string_view kPrefKey = "Difficulty";
    /// The level names, in the order of their stored values.
    static constexpr std::array<std::string_view, 3> kNames = {"Easy", "Normal", "Hard"};
    /// The stored value of "Normal", the default.
    static constexpr int kNormal = 1;

    /// The stored value of `name`, or nothing when it is not a level.
    static std::optional<int> IndexOf(std::string_view name) {
        for (size_t i = 0; i < kNames.size(); ++i) {
            if (kNames[i] == name) {
                return static_cast<int>(i);
            }
        }
        return std::nullopt;
    }
    /// The level names joined by ", " (for messages).
    static std::string NameList() {
        std::string list;
        for (std::string_view name : kNames) {
            list += (list.empty() ? "" : ", ") + std::string(name);
        }
        return list;
    }
    /// The level in use: the stored one (none stored, or an unknown value: Normal).
    static int Current(const engine::PreferenceStore& prefs) {
        const int stored = prefs.GetInt(kPrefKey, kNormal);
        return stored >= 0 && stored < static_cast<int>(kNames.size()) ? stored : kNormal;
    }
};
