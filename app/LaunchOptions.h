#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

/// What the command line asked for.
struct LaunchOptions {
    /// Longest run and latest screenshot time, in seconds of game time.
    static constexpr double kMaxSeconds = 1.0e6;
    /// Most frames a run may ask for.
    static constexpr int64_t kMaxFrames = 100'000'000;

    /// Run without a window on a fixed clock.
    bool headless = false;
    /// Open the window full screen.
    bool fullScreen = false;
    /// Scene to start in; empty: the launch scene.
    std::string scene;
    /// Seed of the random source.
    uint64_t seed = 0;
    /// True when --seed was given (it then wins over a scenario's seed).
    bool seedGiven = false;
    /// Stop after this much game time.
    std::optional<double> seconds;
    /// Stop after this many frames.
    std::optional<int64_t> frames;
    /// Preference file; empty: the default file.
    std::string prefsPath;
    /// Scenario to play headless.
    std::string scenarioFile;
    /// Folder of the game's data files; empty: the default.
    std::string assetsDir;
    /// PNG to write of the view.
    std::string screenshotFile;
    /// Game time of the screenshot.
    double screenshotAt = 0.0;
    /// Battle set-up: the tank id handed to the battle scene.
    std::optional<int> tank;
    /// Battle set-up: the no-enemy mode.
    bool noEnemy = false;
    /// Input mode asked for ("touch" or "keyboard"); empty: the remembered one.
    std::string inputMode;
    /// Enemy difficulty asked for ("Easy", "Normal", "Hard"); empty: the remembered one.
    std::string difficulty;
    std::vector<std::string> ads;  // house-ads settings, "key=value,..." each
    /// Replay file to write of the whole run.
    std::string recordFile;
    /// Wave file to write the run's sound mix to, in game time; empty: sound to the device.
    std::string recordAudioFile;
    /// Replay file to play.
    std::string replayFile;
    /// Speed a windowed replay starts at.
    float replaySpeed = 1.0f;
    /// Battles to play one after another (each for `seconds`, with the next seed).
    int battles = 1;
    /// Spectator battle: the enemies fight each other and a player's tank that stands still.
    bool spectate = false;
};

/// The assets folder: `given` (--assets), else $TANKBATTLE_ASSETS, else the source tree's.
std::filesystem::path FindAssetsFolder(const std::string& given);

/// Parses the command line. Returns 0 to go on, or the exit code when it is done (help
/// printed: 0; a bad option: 2, with a one-line message on stderr).
int ParseCommandLine(int argc, char** argv, LaunchOptions& options);
