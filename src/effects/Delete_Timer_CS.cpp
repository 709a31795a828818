/*
 * Reads Count once, at Start, so it must be set before then.
 */
#include "effects/Delete_Timer_CS.h"

#include "platform/scene/World.h"

namespace Halvard::Gearwork {

void Delete_Timer_CS::Start() {
    world().Destroy(gameObject(), Count);
}

}  // namespace Halvard::Gearwork
