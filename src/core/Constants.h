#pragma once

#include <string>
#include <string_view>

/// Names of every key the game keeps in the preference store. Per-tank keys append the tank
/// id in decimal ("HpLevel" + 12 -> "HpLevel12").
class Constants {
  public:
    Constants() = delete;

    static constexpr std::string_view Quality = "Quality";
    static constexpr std::string_view Fps = "Fps";
    static constexpr std::string_view HighFps = "HighFps";
    static constexpr std::string_view Music = "Music";
    static constexpr std::string_view Coins = "Coins";
    static constexpr std::string_view Tank = "Tank";
    static constexpr std::string_view ReloadLevel = "ReloadLevel";
    static constexpr std::string_view HpLevel = "HpLevel";
    static constexpr std::string_view SpeedLevel = "SpeedLevel";

    /// A per-tank key: the prefix followed by the tank id, no sign or leading zeros.
    static std::string PerTank(std::string_view prefix, int tankId) {
        return std::string(prefix) + std::to_string(tankId);
    }
};
