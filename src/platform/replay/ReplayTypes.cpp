/*
 * Makes ReplayLibrary creatable from data files under the name that they use.
 */
#include "platform/replay/ReplayTypes.h"

#include "platform/replay/ReplayLibrary.h"
#include "platform/scene/TypeRegistry.h"

namespace engine {

void RegisterReplayTypes(TypeRegistry& registry) {
    registry.Register<ReplayLibrary>("ReplayLibrary");
}

}  // namespace engine
