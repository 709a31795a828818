#pragma once

#include "platform/core/Object.h"

namespace engine {
class Rigidbody;
class Transform;
}  // namespace engine

namespace Halvard::Gearwork {

class Camera_Distance_CS;
class Drive_Control_CS;
class MainBody_Setting_CS;
class Tank_ID_Control_CS;
class Track_Scroll_CS;

/// The main components of one vehicle-physics tank, found once when the tank starts; any
/// field may be empty where the tank lacks the part.
struct TankProp {
    engine::Ref<Tank_ID_Control_CS> topScript;
    engine::Ref<MainBody_Setting_CS> bodyScript;
    engine::Transform* bodyTransform = nullptr;
    engine::Ref<engine::Rigidbody> bodyRigidbody;
    engine::Ref<Drive_Control_CS> driveControlScript;
    engine::Ref<Camera_Distance_CS> mainCamScript;
    engine::Ref<Track_Scroll_CS> leftScrollTrackScript;
    engine::Ref<Track_Scroll_CS> rightScrollTrackScript;
};

}  // namespace Halvard::Gearwork
