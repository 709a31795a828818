/*
 * Enters eleven component classes into the type registry, each under a string equal to its class
 * name. The includes are needed because Register is instantiated with each class.
 */
#include "gunnery/GunneryTypes.h"

#include "cameras/Gun_Camera_CS.h"
#include "cameras/ReticleWheel_Control_CS.h"
#include "cameras/Reticle_Control_CS.h"
#include "cameras/Sight_Painter_CS.h"
#include "gunnery/Bullet_Control_CS.h"
#include "gunnery/Bullet_Generator_CS.h"
#include "gunnery/Cannon_Fire_CS.h"
#include "gunnery/Cannon_Vertical_CS.h"
#include "gunnery/Controls_Help_CS.h"
#include "gunnery/Hit_Card_CS.h"
#include "gunnery/Turret_Horizontal_CS.h"
#include "platform/scene/TypeRegistry.h"

// The using directive stays inside the body, so this global function can name the classes directly
// without opening their namespace to the rest of the translation unit. A component added to the
// list also needs its header included above.
void RegisterGunneryTypes(engine::TypeRegistry& registry) {
    using namespace Halvard::Gearwork;
    // Recoil_Brake_CS is registered with the combat model, whose cannon drives it too.
    registry.Register<Turret_Horizontal_CS>("Turret_Horizontal_CS");
    registry.Register<Cannon_Vertical_CS>("Cannon_Vertical_CS");
    registry.Register<Cannon_Fire_CS>("Cannon_Fire_CS");
    registry.Register<Bullet_Generator_CS>("Bullet_Generator_CS");
    registry.Register<Bullet_Control_CS>("Bullet_Control_CS");
    registry.Register<Gun_Camera_CS>("Gun_Camera_CS");
    registry.Register<Reticle_Control_CS>("Reticle_Control_CS");
    registry.Register<ReticleWheel_Control_CS>("ReticleWheel_Control_CS");
    registry.Register<Sight_Painter_CS>("Sight_Painter_CS");
    registry.Register<Hit_Card_CS>("Hit_Card_CS");
    registry.Register<Controls_Help_CS>("Controls_Help_CS");
}
