#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace engine {
class AudioListener;
class Camera;
}  // namespace engine

namespace Halvard::Gearwork {

class Reticle_Control_CS;
class Turret_Horizontal_CS;

/// The gunner's view, on a camera object below the turret: off, a picture-in-picture
/// window in the lower-left corner, or full screen, with its own zoom and tilt. On the
/// player's tank "r" cycles the views, the mouse wheel zooms (tilts while "f" is held), and
/// the turret's space bar asks for the full-screen view. The sight over it follows every
/// change of view.
class Gun_Camera_CS : public engine::Component {
  public:
    /// Size of the picture-in-picture window, fractions of the screen.
    float Small_Width = 0.4f;
    float Small_Height = 0.4f;
    /// 0 off, 1 picture-in-picture, 2 full screen.
    int mode = 0;
    /// The camera on this object.
    engine::Ref<engine::Camera> Gun_Camera;
    /// The listener on this object (added at creation when missing).
    engine::Ref<engine::AudioListener> thisListener;
    /// The sight to update on every change of view; the player's gun camera finds the
    /// battle's sight when the template leaves it empty.
    engine::Ref<Reticle_Control_CS> reticleScript;
    /// Extra downward tilt of the view, degrees, 0 to 90.
    float angleX = 0.0f;
    /// The player chose the view by key: automatic switching is ignored.
    bool isForced = false;
    /// The turret whose aiming point the range wheel measures.
    engine::Ref<Turret_Horizontal_CS> Turret_Script;
    /// Copied from the tank's Tank_ID_Control_CS.
    bool isPlayer = false;

    static void DeclareFields(engine::FieldList<Gun_Camera_CS>& f);

    /// Unless the player forced a view, switches to `tempMode` (0, 1 or 2).
    void Auto_Switch(int tempMode);
    /// Applies `mode` to the camera, the listener, the tag and the sight.
    void Change_Mode();
    /// Linkage message: the turret is gone; the view goes off and the camera is removed.
    void TurretBroken_Linkage();

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
};

}  // namespace Halvard::Gearwork
