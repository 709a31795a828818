#include "LaunchOptions.h"

#include <CLI/CLI.hpp>

#include <iostream>

int ParseCommandLine(int argc, char** argv, LaunchOptions& options) {
    CLI::App cli{"Tank Battle: a single-player 3D tank battle game.", "tankbattle"};
    cli.set_version_flag("--version", TB_VERSION);
    cli.add_flag("--headless", options.headless,
                 "Run the frame loop without a window on a fixed clock");
    cli.add_flag("--fullscreen", options.fullScreen, "Open the window full screen");
    cli.add_option("--scene", options.scene, "Start in this scene (default: 01StartMenu)");
    cli.add_option("--seed", options.seed, "Seed of the game's random source")
        ->each([&](const std::string&) { options.seedGiven = true; });
    cli.add_option("--seconds", options.seconds, "Stop after this much game time")
        ->check(CLI::PositiveNumber);
    cli.add_option("--frames", options.frames, "Stop after this many frames")
        ->check(CLI::PositiveNumber);
    cli.add_option("--prefs", options.prefsPath,
                   "Preference file to use (default: $TANKBATTLE_PREFS or the XDG data folder)");
    cli.add_option("--scenario", options.scenarioFile,
                   "Play a JSON scenario headless and print probes and log lines as JSON")
        ->check(CLI::ExistingFile);
    cli.add_option("--assets", options.assetsDir, "Folder with the game's data files")
        ->check(CLI::ExistingDirectory);
    cli.add_option("--screenshot", options.screenshotFile, "Write a PNG of the view to this file");
    cli.add_option("--at", options.screenshotAt, "Game time of the screenshot in seconds")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--ads", options.ads,
                   "House-ads settings, key=value[,...]: fill=always|never|N, latency=S, init=S, "
                   "error=no-fill|network|internal, video=S, close-after=S, reward=N");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << cli.help();
        return -1;
    } catch (const CLI::CallForVersion&) {
        std::cout << TB_VERSION << "\n";
        return -1;
    } catch (const CLI::ParseError& e) {
        std::cerr << "tankbattle: error: " << e.what() << " (see --help)\n";
        return 2;
    }
    if (!options.scenarioFile.empty()) {
        options.headless = true;
    }
    return 0;
}
