#pragma once

#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <glm/glm.hpp>

namespace engine {
class Camera;
}

namespace Halvard::Gearwork {

/// On the look-at point below a tank's main body ("MainBody/Look_At_Point"): turns the
/// point about the hull's vertical axis from the horizontal look input (the touch panel, or
/// the mouse with its right button held in keyboard-and-mouse play), eased at up to 360
/// degrees a second. It gives the third-person camera its yaw relative to the hull; the
/// reset button turns it back to 90 degrees, which puts the camera behind the hull.
class Look_At_Point_CS : public engine::Component {
  public:
    /// Bounds of the wanted tilt, degrees.
    float minAngle = 0.0f;
    float maxAngle = 70.0f;
    /// Degrees of yaw per unit of horizontal look input, every frame.
    float Horizontal_Speed = 3.0f;
    /// Degrees of tilt per unit of vertical look input.
    float Vertical_Speed = 120.0f;
    /// Wanted angles: x the local yaw, y the local roll (tilt).
    glm::vec2 targetAngles{0.0f};
    /// Local Euler angles applied to the look-at point.
    glm::vec3 currentAngles{0.0f};
    /// Latest horizontal look input.
    float horizontal = 0.0f;
    /// Vertical look input; nothing sets it.
    float vertical = 0.0f;
    /// The tank's third-person camera.
    engine::Ref<engine::Camera> mainCamera;
    /// Where the point goes when the turret is lost; nothing assigns it.
    engine::Ref<engine::GameObject> bodyTransform;
    /// Copied from the tank's Tank_ID_Control_CS.
    bool isPlayer = false;
    /// The scope view is on (kept by this component's own toggling).
    bool isZoom = false;

    static void DeclareFields(engine::FieldList<Look_At_Point_CS>& f);

    /// Turns the yaw back to 90 degrees and the tilt to 0.
    void ResetCamera();
    /// Toggles the scope view's slower yaw.
    void SwitchCamera();
    /// The turret was lost: the point goes to bodyTransform, or to the top of the scene.
    void TurretBroken_Linkage();

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

  private:
    engine::Event<>::Id resetHandler_ = 0;
    engine::Event<>::Id switchHandler_ = 0;
};

}  // namespace Halvard::Gearwork
