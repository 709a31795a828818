/*
 * Enters the tank's component classes in the engine's type registry, each under a string equal to
 * its class name. Some also pass an execution order from core/ExecutionOrder.h, while the others
 * leave that argument to its default. A new component needs its header included above and a
 * Register call below.
 */
#include "vehicle/VehicleTypes.h"

#include "cameras/Camera_Distance_CS.h"
#include "cameras/Look_At_Point_CS.h"
#include "core/ExecutionOrder.h"
#include "platform/scene/TypeRegistry.h"
#include "vehicle/Drive_Control_CS.h"
#include "vehicle/Drive_Wheel_CS.h"
#include "vehicle/Game_Controller_CS.h"
#include "vehicle/MainBody_Setting_CS.h"
#include "vehicle/Stabilizer_CS.h"
#include "vehicle/Static_Track_CS.h"
#include "vehicle/Static_Track_Switch_Mesh_CS.h"
#include "vehicle/Static_Wheel_CS.h"
#include "vehicle/Steer_Wheel_CS.h"
#include "vehicle/Tank_ID_Control_CS.h"
#include "vehicle/Track_Break_CS.h"
#include "vehicle/Track_Deform_CS.h"
#include "vehicle/Track_Joint_CS.h"
#include "vehicle/Track_LOD_Control_CS.h"
#include "vehicle/Track_Scroll_CS.h"
#include "vehicle/Turret_Base_CS.h"
#include "vehicle/Turret_Finishing_CS.h"
#include "vehicle/Wall_Builder_CS.h"
#include "vehicle/Wall_Builder_Finishing_CS.h"
#include "vehicle/Wheel_Resize_CS.h"

// The function is global, as its header declares it; the using-directive stays inside the body, so
// the Halvard::Gearwork names can be written bare here without spreading to the rest of the file.
void RegisterVehicleTypes(engine::TypeRegistry& registry) {
    using namespace Halvard::Gearwork;
    // The string is the name the registry knows the type by, so changing it breaks a lookup by the
    // old name even if the class keeps its own.
    registry.Register<Game_Controller_CS>("Game_Controller_CS", ExecutionOrder::GameController);
    registry.Register<Tank_ID_Control_CS>("Tank_ID_Control_CS", ExecutionOrder::TankTop);
    registry.Register<MainBody_Setting_CS>("MainBody_Setting_CS");
    registry.Register<Turret_Base_CS>("Turret_Base_CS");
    // This class has no header of its own; it is declared in Turret_Base_CS.h.
    registry.Register<Barrel_Base_CS>("Barrel_Base_CS");
    registry.Register<Turret_Finishing_CS>("Turret_Finishing_CS");
    registry.Register<Wall_Builder_CS>("Wall_Builder_CS");
    registry.Register<Wall_Builder_Finishing_CS>("Wall_Builder_Finishing_CS");
    registry.Register<Drive_Control_CS>("Drive_Control_CS", ExecutionOrder::DriveControl);
    registry.Register<Drive_Wheel_CS>("Drive_Wheel_CS");
    registry.Register<Steer_Wheel_CS>("Steer_Wheel_CS");
    registry.Register<Stabilizer_CS>("Stabilizer_CS");
    registry.Register<Wheel_Resize_CS>("Wheel_Resize_CS");
    // Track_Scroll_CS and Static_Track_CS share one order value, so neither is placed ahead of the
    // other by it.
    registry.Register<Track_Scroll_CS>("Track_Scroll_CS", ExecutionOrder::TrackMeasure);
    registry.Register<Static_Track_CS>("Static_Track_CS", ExecutionOrder::TrackMeasure);
    registry.Register<Static_Track_Switch_Mesh_CS>("Static_Track_Switch_Mesh_CS");
    registry.Register<Static_Wheel_CS>("Static_Wheel_CS");
    registry.Register<Track_Joint_CS>("Track_Joint_CS");
    registry.Register<Track_LOD_Control_CS>("Track_LOD_Control_CS");
    registry.Register<Track_Deform_CS>("Track_Deform_CS");
    registry.Register<Track_Break_CS>("Track_Break_CS");
    // The last two types come from the cameras folder but are registered together with the tank
    // parts.
    registry.Register<Camera_Distance_CS>("Camera_Distance_CS");
    registry.Register<Look_At_Point_CS>("Look_At_Point_CS");
}
