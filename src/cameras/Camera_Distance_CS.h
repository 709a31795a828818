#pragma once

#include "platform/scene/Component.h"

namespace Halvard::Gearwork {

/// The third-person camera of a tank: orbits and zooms around the tank.
class Camera_Distance_CS : public engine::Component {};

}  // namespace Halvard::Gearwork
