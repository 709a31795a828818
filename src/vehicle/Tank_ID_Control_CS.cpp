#include "vehicle/Tank_ID_Control_CS.h"

#include "platform/core/Log.h"
#include "platform/scene/World.h"
#include "vehicle/Game_Controller_CS.h"
#include "vehicle/TankProp.h"

namespace Halvard::Gearwork {

void Tank_ID_Control_CS::Start() {
    transform().SetParent(nullptr, true);
    gameObject().SetTag("Player");
    if (Game_Controller_CS::instance == nullptr) {
        // Without a controller nothing can build the record; say so instead of crashing.
        engine::Log::Error("'{}' has no Game_Controller_CS in the scene to store its components.",
                           gameObject().name());
        return;
    }
    Game_Controller_CS::instance->StoreComponents(*this);
}

}  // namespace Halvard::Gearwork
