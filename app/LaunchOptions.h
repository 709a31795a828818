#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

/// What the command line asked for.
struct LaunchOptions {
    /// Longest run and latest screenshot time, in seconds of game time.
    static constexpr double kMaxSeconds = 1.0e6;
    /// Most frames a run may ask for.
    static constexpr int64_t kMaxFrames = 100'000'000;

    bool headless = false;
    bool fullScreen = false;
    std::string scene;  // empty: the launch scene
    uint64_t seed = 0;
    bool seedGiven = false;
    std::optional<double> seconds;
    std::optional<int64_t> frames;
    std::string prefsPath;  // empty: the default file
    std::string scenarioFile;
    std::string assetsDir;
    std::string screenshotFile;
    double screenshotAt = 0.0;
    /// Battle set-up: the tank id and the no-enemy mode handed to the battle scene.
    std::optional<int> tank;
    bool noEnemy = false;
    /// Spectator battle: the enemies fight each other and a player's tank that stands still.
    bool spectate = false;
};

/// The assets folder: `given` (--assets), else $TANKBATTLE_ASSETS, else the source tree's.
std::filesystem::path FindAssetsFolder(const std::string& given);

/// Parses the command line. Returns 0 to go on, or the exit code when it is done (help
/// printed: 0; a bad option: 2, with a one-line message on stderr).
int ParseCommandLine(int argc, char** argv, LaunchOptions& options);
