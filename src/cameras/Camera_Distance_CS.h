#pragma once

#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <glm/glm.hpp>

namespace engine {
class AudioListener;
class Camera;
}  // namespace engine

namespace Halvard::Gearwork {

/// The third-person camera of a tank, on the camera object below the look-at point
/// ("MainBody/Look_At_Point/Main Camera"), which also carries the camera and the audio
/// listener. Before its first frame it moves the camera under a new pivot that follows the
/// look-at point; every physics step it puts the pivot on the look-at point, copies its yaw
/// and tilts the pivot from the vertical look input, within limits. It owns the zoom: a
/// narrow scope view toggled by the camera-switch button, with the zoom slider setting the
/// field of view. Only the player's camera is switched on.
class Camera_Distance_CS : public engine::Component {
  public:
    /// The camera's local x under the pivot when not zoomed: the viewing distance.
    float startDistance = 10.0f;
    /// Upper and lower bounds of the pivot's tilt, degrees.
    float maxAngle = 30.0f;
    float minAngle = -10.0f;
    /// The camera on this object.
    engine::Ref<engine::Camera> mainCamera;
    /// The listener on this object.
    engine::Ref<engine::AudioListener> audioListener;
    /// This camera belongs to the player's tank.
    bool isPlayer = false;
    /// The tank's root (its Tank_ID_Control_CS).
    engine::Ref<engine::GameObject> rootTransform;
    /// The camera's parent at start-up: the look-at point.
    engine::Ref<engine::GameObject> target;
    /// The pivot made at start-up.
    engine::Ref<engine::GameObject> pivot;
    /// Latest vertical look input.
    float viewVertical = 0.0f;
    /// Degrees of tilt per unit of vertical look input, every physics step.
    float verticalViewSpeed = 50.0f;
    /// The pivot's Euler angles as last set.
    glm::vec3 pivotEulerAngles{0.0f};
    /// The scope view is on.
    bool isZoom = false;

    static void DeclareFields(engine::FieldList<Camera_Distance_CS>& f);

    /// Levels the tilt.
    void ResetCamera();
    /// Toggles the scope view.
    void SwitchCamera();
    /// Leaves the scope view if it is on.
    void ResetZoom();
    /// Zoom slider listener: the field of view, while zoomed.
    void ZoomView(float value);

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

  private:
    engine::Event<>::Id resetHandler_ = 0;
    engine::Event<>::Id switchHandler_ = 0;
};

}  // namespace Halvard::Gearwork
