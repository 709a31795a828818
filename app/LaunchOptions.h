#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// What the command line asked for.
struct LaunchOptions {
    bool headless = false;
    bool fullScreen = false;
    std::string scene;  // empty: the launch scene
    uint64_t seed = 0;
    bool seedGiven = false;
    std::optional<double> seconds;
    std::optional<int64_t> frames;
    std::string prefsPath;
    std::string scenarioFile;
    std::string assetsDir;
    std::string screenshotFile;
    double screenshotAt = 0.0;
    std::vector<std::string> ads;  // house-ads settings, "key=value,..." each
};

/// Parses the command line. Returns 0 to go on, or the exit code when it is done (help
/// printed: 0; a bad option: 2, with a one-line message on stderr).
int ParseCommandLine(int argc, char** argv, LaunchOptions& options);
