/*
 * Registers the three helper components of the enemy AI with the type registry under their class
 * names.
 */
#include "ai/AITypes.h"

#include "ai/AIDebugView.h"
#include "ai/AIGunner.h"
#include "ai/SpectatorStats.h"
#include "platform/scene/TypeRegistry.h"

void RegisterAITypes(engine::TypeRegistry& registry) {
    registry.Register<AIDebugView>("AIDebugView");
    registry.Register<AIGunner>("AIGunner");
    registry.Register<SpectatorStats>("SpectatorStats");
}
