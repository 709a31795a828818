#pragma once

#include <filesystem>
#include <string>
#include <vector>

/// One enemy skill level: how long an enemy takes to react, how well it aims, how fast it
/// turns its turret, which plate it aims at and whether it uses cover. A preset with no
/// limit at all leaves the AI exactly as it is built ("Normal").
class AIPreset {
  public:
    /// The name shown and given on the command line ("Easy", "Normal", "Hard").
    std::string name = "Normal";
    /// Seconds a target must stay in sight before the gun fires at it.
    float reactionTime = 0.0f;
    /// Aim error in degrees once the tank has held still for settleTime.
    float restAimError = 0.0f;
    /// Aim error in degrees right after the tank stops.
    float moveAimError = 0.0f;
    /// Seconds of holding still that bring the error from moveAimError to restAimError.
    float settleTime = 0.0f;
    /// Degrees of aim error per unit/s of the tank's own speed.
    float ownSpeedAimError = 0.0f;
    /// Degrees of aim error per unit/s of the target's speed.
    float targetSpeedAimError = 0.0f;
    /// Share of the turret's mechanical traverse speed used, at most 1.
    float turretSpeedScale = 1.0f;
    /// Chance of aiming at the thinnest plate facing the tank instead of the hull's centre.
    float weakPlateChance = 0.0f;
    /// Fire only at a target in sight (a ray through the map's static colliders).
    bool lineOfSight = false;
    /// Fire as soon as the gun is loaded and laid on the target, as a player would, besides
    /// the AI's own fire requests.
    bool fireWhenReady = false;
    /// Drive behind an obstacle of the map while reloading.
    bool useCover = false;
    /// Farthest cover point looked at, in units from the tank.
    float coverRadius = 36.0f;

    /// True when the preset limits nothing: the AI then runs without any of the limits.
    bool Plain() const;

    /// The presets of a data file {"presets": [{"name": "Easy", ...}, ...]}, in file order;
    /// empty with `error` set when the file cannot be read or a value is out of range.
    static std::vector<AIPreset> Load(const std::filesystem::path& file, std::string& error);
    /// The preset of difficulty level `level` (see Difficulty) from `assetsRoot`'s
    /// "difficulty.json", read once per folder. A missing or bad file, or a level it lacks,
    /// gives the plain preset, with one warning.
    static const AIPreset& ForLevel(const std::filesystem::path& assetsRoot, int level);
};
