#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <glm/glm.hpp>

namespace engine {
class AudioListener;
class Camera;
}  // namespace engine

namespace Halvard::Gearwork {

/// The third-person camera of a tank, on the camera object below the look-at point. For
/// now it follows behind the hull at `startDistance`, turning with the hull's heading; a
/// held right mouse button orbits it. The zoomed scope view comes with the full camera.
class Camera_Distance_CS : public engine::Component {
  public:
    /// Viewing distance behind the look-at point when not zoomed.
    float startDistance = 10.0f;
    /// Upper and lower bounds of the tilt, degrees.
    float maxAngle = 30.0f;
    float minAngle = -10.0f;
    /// The camera on this object.
    engine::Ref<engine::Camera> mainCamera;
    /// The listener on this object.
    engine::Ref<engine::AudioListener> audioListener;
    /// This camera belongs to the player's tank.
    bool isPlayer = false;
    /// The tank's root.
    engine::Ref<engine::GameObject> rootTransform;
    /// The camera's parent at start-up: the look-at point.
    engine::Ref<engine::GameObject> target;
    /// Latest vertical look input.
    float viewVertical = 0.0f;
    /// Degrees of tilt per unit of vertical look input.
    float verticalViewSpeed = 50.0f;
    /// The view's Euler angles as last set (tilt, yaw, 0).
    glm::vec3 pivotEulerAngles{10.0f, 0.0f, 0.0f};
    /// The scope view is on.
    bool isZoom = false;
    /// Field of view of the normal view, degrees.
    float normalFieldOfView = 60.0f;
    /// Degrees of orbit per pixel of mouse movement while the right button is held.
    float mouseOrbitSpeed = 0.25f;

    static void DeclareFields(engine::FieldList<Camera_Distance_CS>& f);

    /// Leaves the scope view: normal field of view, normal distance.
    void ResetZoom();

  protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;

  private:
    float orbitYaw_ = 0.0f;  // degrees relative to the hull's heading
};

}  // namespace Halvard::Gearwork
