#pragma once

#include "platform/scene/Component.h"

namespace Halvard::Gearwork {

/// The tank's drive controller: turns input into the torque its drive wheels apply.
class Drive_Control_CS : public engine::Component {};

}  // namespace Halvard::Gearwork
