#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Routine.h"

#include <string>
#include <string_view>
#include "platform/ui/Image.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace Halvard::Gearwork {

/// The scene fader of a button that leaves the scene: when the scene opens it fades a
/// full-screen image from opaque to clear while the master volume rises from silence; when
/// pushed it freezes the other buttons, saves the menu selections, fades to opaque while
/// the volume falls, and loads the named scene. Each fade takes 1 s of frame time.
class Scene_Open_CS : public engine::Component {
  public:
    static void DeclareFields(engine::FieldList<Scene_Open_CS>& f) {
        f("Scene_Name", &Scene_Open_CS::Scene_Name)("Fade_Image", &Scene_Open_CS::Fade_Image);
        f.Op("Button_Push", &Scene_Open_CS::Button_Push);
    }

    /// The scene loaded after the fade-out.
    std::string Scene_Name;
    /// The full-screen image whose alpha is faded; may be empty.
    engine::Ref<engine::Image> Fade_Image;

    /// Starts leaving the scene.
    void Button_Push();
    /// True once pushed: the scene is on its way out.
    bool pushed() const { return pushed_; }

    /// Loads a scene through a fader for that scene, so the screen and sound fade out first:
    /// the one on `button`, else the first one in the scene; without one the world loads
    /// the scene at once.
    static void LoadScene(engine::GameObject* button, engine::World& world,
                          std::string_view sceneName);

  protected:
    void Awake() override;

  private:
    engine::Routine Fade_In();
    engine::Routine Fade_Out();
    void SetMasterVolume(float volume);
    float MasterVolume() const;
    void SetAlpha(float alpha);

    bool pushed_ = false;
};

}  // namespace Halvard::Gearwork
