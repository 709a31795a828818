/*
 * Turns the difficulty data file into one table of presets per assets folder and answers lookups
 * by level from it. ForLevel fills the table on the first request for a folder through ReadLevels,
 * which calls Load and puts the result into the order of Difficulty::kNames, so a level number is
 * a plain index. Load is all or nothing: one bad entry empties the result and sets the error. A
 * key that is absent keeps its AIPreset default, and the same defaults stand in for a level that
 * was not found.
 */
#include "ai/AIPreset.h"

#include "ai/Difficulty.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"

#include <cmath>
#include <map>

namespace {

// Reads the number `key` of `entry` into `out` when present; false when it is not a number
// from `least` to `most`.
bool ReadNumber(const engine::Value& entry, const char* key, float least, float most, float& out,
                std::string& error) {
    const engine::Value* value = entry.Find(key);
    if (value == nullptr) {
        return true;
    }
    // A value of another type becomes NAN, which fails every comparison, so the negated range test
    // rejects it along with numbers out of range.
    const double number = value->isNumber() ? value->asNumber() : NAN;
    if (!(number >= least && number <= most)) {
        error = std::string("\"") + key + "\" must be a number from " + std::to_string(least) +
                " to " + std::to_string(most);
        return false;
    }
    out = static_cast<float>(number);
    return true;
}

bool ReadFlag(const engine::Value& entry, const char* key, bool& out, std::string& error) {
    const engine::Value* value = entry.Find(key);
    if (value == nullptr) {
        return true;
    }
    if (!value->isBool()) {
        error = std::string("\"") + key + "\" must be true or false";
        return false;
    }
    out = value->asBool();
    return true;
}

// The presets of `assetsRoot` in the order of Difficulty::kNames.
std::vector<AIPreset> ReadLevels(const std::filesystem::path& assetsRoot) {
    std::string error;
    const std::vector<AIPreset> loaded = AIPreset::Load(assetsRoot / "difficulty.json", error);
    if (!error.empty()) {
        engine::Log::Warning("AIPreset: {}; every difficulty plays as Normal", error);
    }
    std::vector<AIPreset> levels;
    for (std::string_view name : Difficulty::kNames) {
        AIPreset preset;
        // A level that is not found keeps its own name over default values: a missing "Hard" is
        // still called Hard but limits nothing.
        preset.name = std::string(name);
        bool found = false;
        // The search runs to the end, so of two entries with the same name the later one wins.
        for (const AIPreset& entry : loaded) {
            if (entry.name == name) {
                preset = entry;
                found = true;
            }
        }
        // Silent when the whole file failed, because that was already reported above.
        if (!found && error.empty()) {
            engine::Log::Warning("AIPreset: no preset \"{}\"; it plays as Normal", name);
        }
        levels.push_back(std::move(preset));
    }
    return levels;
}

}  // namespace

const AIPreset& AIPreset::ForLevel(const std::filesystem::path& assetsRoot, int level) {
    // Map nodes do not move and a table is not changed once stored, so a returned reference stays
    // valid when other folders are added.
    static std::map<std::filesystem::path, std::vector<AIPreset>> tables;
    auto it = tables.find(assetsRoot);
    if (it == tables.end()) {
        it = tables.emplace(assetsRoot, ReadLevels(assetsRoot)).first;
    }
    const int count = static_cast<int>(Difficulty::kNames.size());
    // A level outside the table, such as -1 or 3, is answered with Normal (1).
    const int at = level >= 0 && level < count ? level : Difficulty::kNormal;
    return it->second[static_cast<size_t>(at)];
}

// settleTime and coverRadius are left out because they only shape the aim errors and the cover
// search, which are off here. A new limit must be added to this test, or a preset that sets only
// that one counts as plain.
bool AIPreset::Plain() const {
    return reactionTime == 0.0f && restAimError == 0.0f && moveAimError == 0.0f &&
           ownSpeedAimError == 0.0f && targetSpeedAimError == 0.0f && turretSpeedScale == 1.0f &&
           weakPlateChance == 0.0f && !lineOfSight && !fireWhenReady && !useCover;
}

std::vector<AIPreset> AIPreset::Load(const std::filesystem::path& file, std::string& error) {
    std::vector<AIPreset> presets;
    const std::optional<engine::Value> root = engine::Json::ParseFile(file, error);
    if (!root) {
        return presets;
    }
    const engine::Value* list = root->isObject() ? root->Find("presets") : nullptr;
    if (list == nullptr || !list->isArray()) {
        error = file.string() + ": expected {\"presets\": [...]}";
        return presets;
    }
    for (const engine::Value& entry : list->asArray()) {
        AIPreset preset;
        const engine::Value* name = entry.isObject() ? entry.Find("name") : nullptr;
        if (name == nullptr || !name->isString() || name->asString().empty()) {
            error = file.string() + ": every preset needs a \"name\"";
            presets.clear();
            return presets;
        }
        preset.name = name->asString();
        std::string why;
        // The chain stops at the first value that fails, so the message names that one key.
        const bool ok =
            ReadNumber(entry, "reactionTime", 0.0f, 10.0f, preset.reactionTime, why) &&
            ReadNumber(entry, "restAimError", 0.0f, 45.0f, preset.restAimError, why) &&
            ReadNumber(entry, "moveAimError", 0.0f, 45.0f, preset.moveAimError, why) &&
            ReadNumber(entry, "settleTime", 0.0f, 60.0f, preset.settleTime, why) &&
            ReadNumber(entry, "ownSpeedAimError", 0.0f, 10.0f, preset.ownSpeedAimError, why) &&
            ReadNumber(entry, "targetSpeedAimError", 0.0f, 10.0f, preset.targetSpeedAimError,
                       why) &&
            ReadNumber(entry, "turretSpeedScale", 0.05f, 1.0f, preset.turretSpeedScale, why) &&
            ReadNumber(entry, "weakPlateChance", 0.0f, 1.0f, preset.weakPlateChance, why) &&
            ReadNumber(entry, "coverRadius", 1.0f, 200.0f, preset.coverRadius, why) &&
            ReadFlag(entry, "lineOfSight", preset.lineOfSight, why) &&
            ReadFlag(entry, "useCover", preset.useCover, why);
        if (!ok) {
            error = file.string() + ": preset \"" + preset.name + "\": " + why;
            presets.clear();
            return presets;
        }
        presets.push_back(std::move(preset));
    }
    return presets;
}
