/*
 * Fills the type registry by handing the same object to one registration function per subsystem,
 * the platform's first and then the game's own. Nothing is collected automatically: a new
 * subsystem needs its header included here and its function called below, and until then this
 * function leaves its component types out of the registry it is given.
 */
#include "game/GameTypes.h"

#include "ai/AITypes.h"
#include "battle/BattleTypes.h"
#include "content/ContentTypes.h"
#include "core/CoreTypes.h"
#include "frontend/FrontendTypes.h"
#include "input/InputTypes.h"
#include "options/OptionsTypes.h"
#include "platform/audio/AudioTypes.h"
#include "platform/navigation/NavigationTypes.h"
#include "platform/physics/PhysicsRegistration.h"
#include "platform/render/RenderTypes.h"
#include "platform/replay/ReplayTypes.h"
#include "platform/ui/UiTypes.h"
#include "sandbox/SandboxTypes.h"
#include "vehicle/VehicleTypes.h"

void RegisterGameTypes(engine::TypeRegistry& registry) {
    engine::RegisterAudioTypes(registry);
    engine::RegisterPhysicsTypes(registry);
    engine::RegisterNavigationTypes(registry);
    engine::RegisterRenderTypes(registry);
    engine::RegisterUiTypes(registry);
    engine::RegisterReplayTypes(registry);
    RegisterCoreTypes(registry);
    RegisterInputTypes(registry);
    RegisterFrontendTypes(registry);
    RegisterOptionsTypes(registry);
    RegisterVehicleTypes(registry);
    RegisterBattleTypes(registry);
    RegisterAITypes(registry);
    RegisterContentTypes(registry);
    RegisterSandboxTypes(registry);
}
