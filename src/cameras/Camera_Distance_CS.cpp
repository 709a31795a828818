#include "cameras/Camera_Distance_CS.h"

#include "platform/audio/AudioListener.h"
#include "platform/core/MathUtil.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/World.h"
#include "vehicle/Tank_ID_Control_CS.h"

#include <cmath>

namespace Halvard::Gearwork {

void Camera_Distance_CS::DeclareFields(engine::FieldList<Camera_Distance_CS>& f) {
    f("startDistance", &Camera_Distance_CS::startDistance)(
        "maxAngle", &Camera_Distance_CS::maxAngle)("minAngle", &Camera_Distance_CS::minAngle)(
        "mainCamera", &Camera_Distance_CS::mainCamera)(
        "audioListener", &Camera_Distance_CS::audioListener)("isPlayer",
                                                             &Camera_Distance_CS::isPlayer)(
        "rootTransform", &Camera_Distance_CS::rootTransform)("target", &Camera_Distance_CS::target)(
        "viewVertical", &Camera_Distance_CS::viewVertical)("verticalViewSpeed",
                                                           &Camera_Distance_CS::verticalViewSpeed)(
        "pivotEulerAngles", &Camera_Distance_CS::pivotEulerAngles)(
        "isZoom", &Camera_Distance_CS::isZoom)("normalFieldOfView",
                                               &Camera_Distance_CS::normalFieldOfView)(
        "mouseOrbitSpeed", &Camera_Distance_CS::mouseOrbitSpeed);
    f.Op("ResetZoom", &Camera_Distance_CS::ResetZoom);
}

void Camera_Distance_CS::Awake() {
    mainCamera = GetComponent<engine::Camera>();
    audioListener = GetComponent<engine::AudioListener>();
}

void Camera_Distance_CS::Start() {
    engine::GameObject& root = transform().root().gameObject();
    rootTransform = &root;
    if (auto* top = root.GetComponent<Tank_ID_Control_CS>()) {
        isPlayer = top->isPlayer;
    }
    if (engine::Transform* parent = transform().parent()) {
        target = &parent->gameObject();
    }
    // Only the player's tank looks and listens through its camera.
    if (!isPlayer) {
        if (mainCamera) {
            mainCamera->SetEnabled(false);
        }
        if (audioListener) {
            audioListener->SetEnabled(false);
        }
    }
}

void Camera_Distance_CS::LateUpdate() {
    if (!isPlayer || !target) {
        return;
    }
    if (const engine::Input* input = world().GetSystem<engine::Input>();
        input != nullptr && input->GetMouseButton(1)) {
        const glm::vec2 delta = input->mouseDelta();
        orbitYaw_ += delta.x * mouseOrbitSpeed;
        pivotEulerAngles.x =
            engine::math::Clamp(pivotEulerAngles.x - delta.y * mouseOrbitSpeed, minAngle, maxAngle);
    }
    // Behind the look-at point along the hull's heading; the hull's pitch and roll are left
    // out so that the view stays level on rough ground.
    const engine::Transform& point = target->transform();
    const glm::vec3 heading = point.forward();
    const float hullYaw = std::atan2(heading.x, heading.z) * engine::math::kRad2Deg;
    pivotEulerAngles.y = engine::math::WrapAngle360(hullYaw + orbitYaw_);
    pivotEulerAngles.z = 0.0f;
    const glm::quat view = engine::math::Euler(pivotEulerAngles);
    const glm::vec3 back = view * glm::vec3(0.0f, 0.0f, -startDistance);
    transform().SetPositionAndRotation(point.position() + back, view);
}

void Camera_Distance_CS::ResetZoom() {
    isZoom = false;
    if (mainCamera) {
        mainCamera->fieldOfView = normalFieldOfView;
    }
}

}  // namespace Halvard::Gearwork
