#include "cameras/Camera_Distance_CS.h"

#include "platform/audio/AudioListener.h"
#include "platform/render/Camera.h"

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

void Camera_Distance_CS::Awake() {}
void Camera_Distance_CS::Start() {}
void Camera_Distance_CS::LateUpdate() {}
void Camera_Distance_CS::ResetZoom() {
    isZoom = false;
}

}  // namespace Halvard::Gearwork
