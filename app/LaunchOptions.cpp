/*
 * Turns the command line into a LaunchOptions. CLI11 stores plain flags and strings straight into
 * the caller's fields, while numbers arrive as text, are checked by the two Parse helpers during
 * the parse and are converted by the same helpers afterwards. Rules that span several options come
 * last, because they need the finished fields and the count of each option given. A result of 0
 * means go on, -1 that help or the version was printed, and 2 that one error line went to stderr.
 */
#include "LaunchOptions.h"

#include "ai/Difficulty.h"
#include "platform/core/Utf8.h"
#include "platform/scene/TemplateLibrary.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iostream>

namespace {

// A whole number in decimal digits only (no sign, no exponent) up to `most`.
bool ParseWhole(const std::string& text, uint64_t most, uint64_t& out) {
    // Testing the characters first refuses "+5", "1e3" and " 7", and also the empty text, which
    // has no digits to refuse. Leading zeros pass: "007" gives 7.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    // from_chars reports a value past 64 bits through `ec` instead of wrapping round, so
    // 18446744073709551616 is refused even when `most` is UINT64_MAX.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && out <= most;
}

// A finite decimal number from `least` to `most`; `positive` excludes `least` itself.
bool ParseSeconds(const std::string& text, double least, bool positive, double& out) {
    // Needed because strtod on an empty text stops where it began, which is also the end of the
    // text, and yields 0: with a `least` of 0 that would pass as a number.
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // Comparing `end` with the true end refuses trailing text such as "5s". strtod also reads
    // "inf" and "nan", which isfinite turns away, and exponents, so "1e3" is accepted as 1000.
    return end == text.c_str() + text.size() && std::isfinite(out) &&
           (positive ? out > least : out >= least) && out <= LaunchOptions::kMaxSeconds;
}

// Arguments may hold any bytes, so the text goes through Utf8::Repair before it becomes part of a
// message.
std::string Quoted(const std::string& text) {
    return "\"" + engine::Utf8::Repair(text) + "\"";
}

// A check that runs on the text before conversion, with a message that states the limits.
CLI::Validator Check(std::function<bool(const std::string&)> accept, std::string expected) {
    // CLI11 takes an empty result as a pass and any other text as the error. "--tank x" therefore
    // fails with: expected a tank id (a whole number, 0 or more), got "x". The lambda owns both
    // captures, since the validator outlives this call.
    return CLI::Validator(
        [accept = std::move(accept), expected = std::move(expected)](std::string& text) {
            return accept(text) ? std::string() : "expected " + expected + ", got " + Quoted(text);
        },
        "", "");
}

// A replay sets up its run itself; --record and --speed belong to one side each.
int CheckReplayOptions(const CLI::App& cli, const LaunchOptions& options) {
    // Prints the reason and hands back exit code 2, so a caller can refuse and return in one
    // expression.
    const auto refuse = [](const std::string& name, const char* why) {
        std::cerr << "tankbattle: error: " << name << ": " << why << " (see --help)\n";
        return 2;
    };
    if (options.replayFile.empty()) {
        return cli.count("--speed") > 0 ? refuse("--speed", "only with --replay") : 0;
    }
    // The test is whether an option was given, not what it holds, so "--seed 0" is refused
    // although 0 is the default. Each name must match an option registered in ParseCommandLine,
    // because count() throws for an unknown one. Options about the view and the output, such as
    // --headless or --screenshot, stay allowed.
    for (const char* name :
         {"--scene", "--tank", "--no-enemy", "--seed", "--seconds", "--frames", "--scenario",
          "--record", "--ads", "--battles", "--spectate", "--input", "--difficulty"}) {
        if (cli.count(name) > 0) {
            return refuse(name, "not allowed with --replay (the replay sets up its run)");
        }
    }
    return 0;
}

std::string SceneList(const std::string& assetsDir) {
    std::string list;
    for (const std::string& name :
         engine::TemplateLibrary(FindAssetsFolder(assetsDir)).SceneNames()) {
        list += (list.empty() ? "" : ", ") + name;
    }
    return list.empty() ? "(none found)" : list;
}

}  // namespace

// The argument wins over the environment, and the environment over the built-in default. A
// variable that is set but empty counts as not set.
std::filesystem::path FindAssetsFolder(const std::string& given) {
    if (!given.empty()) {
        return given;
    }
    if (const char* env = std::getenv("TANKBATTLE_ASSETS"); env != nullptr && *env != '\0') {
        return env;
    }
    return TB_DEFAULT_ASSETS;
}

// Runs in three stages: register the options, parse, then convert and cross-check. The options
// hold references to `options` and to the local strings, so those strings must live until parse()
// has returned. A field whose option is absent keeps the value it came in with.
int ParseCommandLine(int argc, char** argv, LaunchOptions& options) {
    CLI::App cli{"Tank Battle: a single-player 3D tank battle game.", "tankbattle"};
    cli.set_version_flag("--version", TB_VERSION);
    cli.add_flag("--headless", options.headless,
                 "Run the frame loop without a window on a fixed clock");
    cli.add_flag("--fullscreen", options.fullScreen, "Open the window full screen");
    cli.add_option("--scene", options.scene,
                   "Start in this scene (default: 01StartMenu; the scenes are listed below)");
    // Bound as text so that ParseWhole decides what counts as a number, not CLI11's own
    // conversion. The check refuses an empty value, so an empty string after the parse means that
    // the option was not given.
    std::string tankText;
    cli.add_option("--tank", tankText,
                   "Start the battle (--scene 02GameScene) with this tank id from "
                   "assets/tanks.json")
        ->check(Check(
            [](const std::string& text) {
                // The INT32_MAX limit is what lets the later cast to int keep the value. The
                // parsed number is dropped here; only the verdict counts.
                uint64_t id = 0;
                return ParseWhole(text, INT32_MAX, id);
            },
            "a tank id (a whole number, 0 or more)"));
    cli.add_flag("--no-enemy", options.noEnemy, "Start the battle without enemy tanks");
    cli.add_option("--input", options.inputMode,
                   "Play by touch controls or by keyboard and mouse; the choice is remembered "
                   "(default: the remembered one, else touch without a mouse)")
        ->check(Check([](const std::string& text) { return text == "touch" || text == "keyboard"; },
                      "touch or keyboard"));
    cli.add_option("--difficulty", options.difficulty,
                   "Enemy skill: " + Difficulty::NameList() +
                       "; the choice is remembered (default: the remembered one, else Normal)")
        ->check(Check([](const std::string& text) { return Difficulty::IndexOf(text).has_value(); },
                      "one of " + Difficulty::NameList()));
    cli.add_flag("--spectate", options.spectate,
                 "Watch the battle (--scene 02GameScene): the enemy tanks fight each other and "
                 "a player's tank that stands still; a JSON summary line at the end");
    std::string seedText;
    cli.add_option("--seed", seedText, "Seed of the game's random source (default 0)")
        ->check(Check(
            [](const std::string& text) {
                uint64_t seed = 0;
                return ParseWhole(text, UINT64_MAX, seed);
            },
            "a whole number from 0 to 18446744073709551615"));
    std::string secondsText;
    cli.add_option("--seconds", secondsText,
                   "Stop after this much game time (more than 0, at most 1000000)")
        ->check(Check(
            [](const std::string& text) {
                // `positive` is true, so "0" is refused: a run must have some length.
                double seconds = 0.0;
                return ParseSeconds(text, 0.0, true, seconds);
            },
            "a number of seconds greater than 0 and at most 1000000"));
    std::string framesText;
    cli.add_option("--frames", framesText, "Stop after this many frames (1 to 100000000)")
        ->check(Check(
            [](const std::string& text) {
                // ParseWhole has no lower limit, so zero needs its own test.
                uint64_t frames = 0;
                return ParseWhole(text, LaunchOptions::kMaxFrames, frames) && frames > 0;
            },
            "a whole number of frames from 1 to 100000000"));
    cli.add_option("--prefs", options.prefsPath,
                   "Preference file to use (default: $TANKBATTLE_PREFS or the XDG data folder)")
        ->check(Check([](const std::string& text) { return !text.empty(); }, "a file path"));
    cli.add_option("--scenario", options.scenarioFile,
                   "Play a JSON scenario headless and print probes and log lines as JSON")
        ->check(CLI::ExistingFile);
    cli.add_option("--assets", options.assetsDir, "Folder with the game's data files")
        ->check(CLI::ExistingDirectory);
    cli.add_option("--screenshot", options.screenshotFile, "Write a PNG of the view to this file")
        ->check(Check([](const std::string& text) { return !text.empty(); }, "a file path"));
    std::string atText;
    cli.add_option("--at", atText, "Game time of the screenshot in seconds (0 to 1000000)")
        ->check(Check(
            [](const std::string& text) {
                // Unlike --seconds, 0 is allowed here; it is also the default of `screenshotAt`.
                double at = 0.0;
                return ParseSeconds(text, 0.0, false, at);
            },
            "a number of seconds from 0 to 1000000"));
    // A function rather than a finished string, so the assets folder is searched only when the
    // help text is built, with `assetsDir` as it stands at that moment.
    cli.footer([&options] { return "Scenes: " + SceneList(options.assetsDir); });
    // The field is a vector, so each value becomes an element of its own, and the commas inside a
    // value are left for later: the settings are not checked here.
    cli.add_option("--ads", options.ads,
                   "House-ads settings, key=value[,...]: fill=always|never|N, latency=S, init=S, "
                   "error=no-fill|network|internal, video=S, close-after=S, reward=N");
    cli.add_option("--record", options.recordFile, "Write a replay of the whole run to this file")
        ->check(Check([](const std::string& text) { return !text.empty(); }, "a file path"));
    cli.add_option("--record-audio", options.recordAudioFile,
                   "Write the run's sound mix to this 16-bit stereo .wav file, in game time")
        ->check(Check([](const std::string& text) { return !text.empty(); }, "a file path"));
    cli.add_option("--replay", options.replayFile,
                   "Play a replay: in a window (Space pauses, Up and Down change the speed), "
                   "or headless; prints the hash of the final state")
        ->check(CLI::ExistingFile);
    std::string speedText;
    cli.add_option("--speed", speedText, "Speed a windowed replay starts at (0.25 to 8)")
        ->check(Check(
            [](const std::string& text) {
                // ParseSeconds only makes sure of a finite number; the two comparisons set the
                // range. They repeat kMinSpeed and kMaxSpeed of ReplayPlayback, so change both
                // together.
                double speed = 0.0;
                return ParseSeconds(text, 0.0, true, speed) && speed >= 0.25 && speed <= 8.0;
            },
            "a speed from 0.25 to 8"));
    std::string battlesText;
    cli.add_option("--battles", battlesText,
                   "With --scene 02GameScene and --seconds: play this many battles one after "
                   "another in one run, each for --seconds with the next seed (1 to 10000)")
        ->check(Check(
            [](const std::string& text) {
                uint64_t count = 0;
                return ParseWhole(text, 10000, count) && count > 0;
            },
            "a whole number of battles from 1 to 10000"));
    // Help and version requests are exceptions derived from ParseError, so they must be caught
    // before it or they would be reported as errors.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << cli.help();
        return -1;
    } catch (const CLI::CallForVersion&) {
        std::cout << TB_VERSION << "\n";
        return -1;
    } catch (const CLI::ParseError& e) {
        std::cerr << "tankbattle: error: " << engine::Utf8::Repair(e.what()) << " (see --help)\n";
        return 2;
    }
    // The checks above passed, so these conversions succeed.
    uint64_t whole = 0;
    // Seed 0 is a valid request, so `seedGiven` is what tells it from no request at all.
    if (!seedText.empty() && ParseWhole(seedText, UINT64_MAX, whole)) {
        options.seed = whole;
        options.seedGiven = true;
    }
    if (!tankText.empty() && ParseWhole(tankText, INT32_MAX, whole)) {
        options.tank = static_cast<int>(whole);
    }
    if (!framesText.empty() && ParseWhole(framesText, LaunchOptions::kMaxFrames, whole)) {
        options.frames = static_cast<int64_t>(whole);
    }
    double seconds = 0.0;
    if (!secondsText.empty() && ParseSeconds(secondsText, 0.0, true, seconds)) {
        options.seconds = seconds;
    }
    if (!atText.empty() && ParseSeconds(atText, 0.0, false, seconds)) {
        options.screenshotAt = seconds;
    }
    if (double speed = 0.0; !speedText.empty() && ParseSeconds(speedText, 0.0, true, speed)) {
        options.replaySpeed = static_cast<float>(speed);
    }
    // Must come after --seconds has been converted, since the test below reads `options.seconds`.
    // "--battles 1" is an ordinary run and needs neither of the other options; "--battles 3"
    // without --seconds ends with 2.
    if (!battlesText.empty() && ParseWhole(battlesText, 10000, whole)) {
        options.battles = static_cast<int>(whole);
        if (options.battles > 1 && (!options.seconds || options.scene != "02GameScene")) {
            std::cerr << "tankbattle: error: --battles: needs --scene 02GameScene and --seconds "
                         "(the length of each battle) (see --help)\n";
            return 2;
        }
    }
    if (const int code = CheckReplayOptions(cli, options); code != 0) {
        return code;
    }
    // --replay together with --scenario has already been refused by CheckReplayOptions, so only
    // the scenario's own conflicts are left. --seed is not among them.
    if (!options.scenarioFile.empty()) {
        // A scenario names its scene and its length itself.
        for (const char* name : {"--scene", "--seconds", "--frames"}) {
            if (cli.count(name) > 0) {
                std::cerr << "tankbattle: error: " << name
                          << ": not allowed with --scenario (the scenario sets "
                          << (std::string(name) == "--scene" ? "its scene" : "its duration")
                          << ") (see --help)\n";
                return 2;
            }
        }
        // Set whether or not --headless was given: a scenario has no windowed form.
        options.headless = true;
    }
    return 0;
}
