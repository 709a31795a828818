#pragma once

#include "game/GameTypes.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/SoundBankSynth.h"
#include "platform/core/Json.h"
#include "platform/scene/LayerTable.h"
#include "platform/scene/TypeRegistry.h"

#include <cstdlib>
#include <iostream>
#include <string>

/// Registers the component types the game's data files use, loads the game's layer table
/// and builds the sound bank, once per test process.
inline void SetUpGameTypes() {
    static const bool done = [] {
        RegisterGameTypes(engine::TypeRegistry::Global());
        std::string error;
        const auto settings =
            engine::Json::ParseFile(std::string(TB_TEST_ASSETS) + "/game.json", error);
        if (!settings || !engine::LayerTable::Global().Load(*settings, error)) {
            std::cerr << "game settings: " << error << "\n";
            std::abort();
        }
        engine::SoundBankSynth::BuildAll(engine::ClipLibrary::Global());
        return true;
    }();
    (void)done;
}
