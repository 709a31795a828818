#pragma once

#include "core/CoreTypes.h"
#include "platform/audio/AudioTypes.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/SoundBankSynth.h"
#include "platform/physics/PhysicsRegistration.h"
#include "platform/render/RenderTypes.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/UiTypes.h"
#include "vehicle/VehicleTypes.h"

/// Registers the component types the game's data files use and builds the sound bank, once
/// per test process.
inline void SetUpGameTypes() {
    static const bool done = [] {
        engine::TypeRegistry& registry = engine::TypeRegistry::Global();
        engine::RegisterAudioTypes(registry);
        engine::RegisterPhysicsTypes(registry);
        engine::RegisterRenderTypes(registry);
        engine::RegisterUiTypes(registry);
        RegisterCoreTypes(registry);
        RegisterVehicleTypes(registry);
        engine::SoundBankSynth::BuildAll(engine::ClipLibrary::Global());
        return true;
    }();
    (void)done;
}
