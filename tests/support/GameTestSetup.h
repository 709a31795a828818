#pragma once

#include "game/GameTypes.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/SoundBankSynth.h"
#include "platform/scene/TypeRegistry.h"

/// Registers the component types the game's data files use and builds the sound bank, once
/// per test process.
inline void SetUpGameTypes() {
    static const bool done = [] {
        RegisterGameTypes(engine::TypeRegistry::Global());
        engine::SoundBankSynth::BuildAll(engine::ClipLibrary::Global());
        return true;
    }();
    (void)done;
}
