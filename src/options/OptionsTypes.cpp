#include "options/OptionsTypes.h"

#include "options/Menu_Camera_CS.h"
#include "options/Menu_Dictionary_CS.h"
#include "options/Menu_Dropdown_CS.h"
#include "options/Menu_Slider_CS.h"
#include "options/Option_Manager_CS.h"
#include "options/Scene_Open_CS.h"
#include "platform/scene/TypeRegistry.h"

void RegisterOptionsTypes(engine::TypeRegistry& registry) {
    using namespace Halvard::Gearwork;
    // The fader wakes before menus that hide themselves at creation, so a fader on a button
    // inside such a menu still fades its scene in.
    registry.Register<Scene_Open_CS>("Scene_Open_CS", -50);
    registry.Register<Option_Manager_CS>("Option_Manager_CS");
    registry.Register<Menu_Dropdown_CS>("Menu_Dropdown_CS");
    registry.Register<Menu_Slider_CS>("Menu_Slider_CS");
    // Widgets set themselves up before the holder restores them.
    registry.Register<Menu_Dictionary_CS>("Menu_Dictionary_CS", 10);
    registry.Register<Menu_Camera_CS>("Menu_Camera_CS");
}
