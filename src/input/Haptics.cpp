#include "input/Haptics.h"

#include "input/ControlSettings.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/World.h"

bool Haptics::Pulse(engine::World& world, Kind kind) {
    if (world.prefs().GetInt(ControlSettings::kHapticsKey, 1) == 0) {
        return false;
    }
    engine::Input* input = world.GetSystem<engine::Input>();
    if (input == nullptr) {
        return false;
    }
    // A shot is a short sharp kick, a hit a longer heavy shake.
    return kind == Kind::Fire ? input->Rumble(0.35f, 0.8f, 80) : input->Rumble(1.0f, 0.6f, 220);
}
