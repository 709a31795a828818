/*
 * Places and tilts a tank's third-person camera and runs its scope view. Update samples the look
 * input into viewVertical, and FixedUpdate turns that value into the tilt of the pivot made in
 * Start. The reset and switch buttons reach ResetCamera and SwitchCamera through events subscribed
 * while the component is enabled. isZoom decides which way SwitchCamera toggles and whether the
 * zoom slider has any effect.
 */
#include "cameras/Camera_Distance_CS.h"

#include "input/CameraReset.h"
#include "input/CameraSwitch.h"
#include "input/MobileInput.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/MathUtil.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/World.h"
#include "platform/ui/Slider.h"
#include "vehicle/Game_Controller_CS.h"
#include "vehicle/Tank_ID_Control_CS.h"

namespace Halvard::Gearwork {

namespace {

// Fields of view of the normal and the scope view, degrees.
constexpr float kNormalFieldOfView = 60.0f;
constexpr float kScopeFieldOfView = 12.0f;
// Tilt speed factor inside the scope.
constexpr float kScopeSpeedFactor = 0.1f;

}  // namespace

void Camera_Distance_CS::DeclareFields(engine::FieldList<Camera_Distance_CS>& f) {
    f("startDistance", &Camera_Distance_CS::startDistance)(
        "maxAngle", &Camera_Distance_CS::maxAngle)("minAngle", &Camera_Distance_CS::minAngle)(
        "mainCamera", &Camera_Distance_CS::mainCamera)(
        "audioListener", &Camera_Distance_CS::audioListener)("isPlayer",
                                                             &Camera_Distance_CS::isPlayer)(
        "rootTransform", &Camera_Distance_CS::rootTransform)("target", &Camera_Distance_CS::target)(
        "pivot", &Camera_Distance_CS::pivot)("viewVertical", &Camera_Distance_CS::viewVertical)(
        "verticalViewSpeed", &Camera_Distance_CS::verticalViewSpeed)(
        "pivotEulerAngles", &Camera_Distance_CS::pivotEulerAngles)("isZoom",
                                                                   &Camera_Distance_CS::isZoom);
    f.Op("ResetCamera", &Camera_Distance_CS::ResetCamera)
        .Op("SwitchCamera", &Camera_Distance_CS::SwitchCamera)
        .Op("ResetZoom", &Camera_Distance_CS::ResetZoom)
        .Op("ZoomView", &Camera_Distance_CS::ZoomView);
}

// Camera and listener both go off here, whoever owns the tank; Start turns them on again once it
// has found isPlayer set on the tank's root.
void Camera_Distance_CS::Awake() {
    mainCamera = GetComponent<engine::Camera>();
    if (mainCamera) {
        mainCamera->SetEnabled(false);
    }
    audioListener = GetComponent<engine::AudioListener>();
    if (audioListener) {
        audioListener->SetEnabled(false);
    }
}

void Camera_Distance_CS::OnEnable() {
    // The returned ids are kept because OnDisable needs them to remove exactly these two handlers.
    resetHandler_ = CameraReset::OnCamResetClicked.Subscribe(*this, [this] { ResetCamera(); });
    switchHandler_ =
        CameraSwitch::OnCameraSwitchClicked.Subscribe(*this, [this] { SwitchCamera(); });
    // Each enabling adds the listener again; all of them set the same field of view.
    if (MobileInput* hub = MobileInput::instance; hub != nullptr && hub->viewZoom) {
        // The slider can report a value at any time; ZoomView drops it outside the scope view.
        hub->viewZoom->onValueChanged.Subscribe(*this, [this](float v) { ZoomView(v); });
    }
}

void Camera_Distance_CS::OnDisable() {
    CameraReset::OnCamResetClicked.Unsubscribe(resetHandler_);
    CameraSwitch::OnCameraSwitchClicked.Unsubscribe(switchHandler_);
}

void Camera_Distance_CS::Start() {
    engine::GameObject& root = transform().root().gameObject();
    if (const auto* top = root.GetComponent<Tank_ID_Control_CS>()) {
        rootTransform = &top->gameObject();
        if (top->isPlayer) {
            isPlayer = true;
            if (mainCamera) {
                mainCamera->SetEnabled(true);
            }
            gameObject().SetTag("MainCamera");
            if (audioListener) {
                audioListener->SetEnabled(true);
            }
        }
    }
    // Without a parent there is nothing to follow: no pivot is made, and FixedUpdate returns early
    // as long as pivot or target is empty.
    engine::Transform* parent = transform().parent();
    if (parent == nullptr) {
        return;
    }
    target = &parent->gameObject();
    engine::GameObject& made = world().CreateObject("Pivot");
    // The pivot takes over the look-at point's pose before the camera is hung below it, so it
    // starts from the point it will follow.
    made.transform().SetPositionAndRotation(parent->position(), parent->rotation());
    pivot = &made;
    transform().SetParent(&made.transform(), true);
    // The pivot hangs below the tank's root, not below the look-at point, which is why FixedUpdate
    // has to copy position and yaw across. With no Tank_ID_Control_CS on the root, rootTransform
    // may be empty and the root itself is used.
    made.transform().SetParent(rootTransform ? &rootTransform->transform() : &root.transform(),
                               true);
    pivotEulerAngles = made.transform().eulerAngles();
}

void Camera_Distance_CS::Update() {
    if (!isPlayer || !mainCamera || !mainCamera->enabled()) {
        return;
    }
    const Game_Controller_CS* controller = Game_Controller_CS::instance;
    // A missing controller is handled like mobile input, and a missing MobileInput gives 0, so the
    // view is not tilted.
    if (controller == nullptr || controller->isMobileInput) {
        viewVertical =
            MobileInput::instance != nullptr ? MobileInput::instance->viewVertical : 0.0f;
        return;
    }
    // Keyboard and mouse: the mouse tilts the view while its right button is held.
    const engine::Input* input = world().GetSystem<engine::Input>();
    const int height = world().screen().height;
    // Dividing by the screen height makes the same share of the screen give the same tilt at any
    // resolution: 54 pixels of 1080 give 0.05. The height check prevents a division by zero.
    viewVertical = input != nullptr && input->GetMouseButton(1) && height > 0
                       ? input->mouseDelta().y / static_cast<float>(height)
                       : 0.0f;
    if (input != nullptr && input->padConnected() && MobileInput::instance != nullptr) {
        viewVertical += MobileInput::instance->viewVertical;  // the pad's right stick
    }
}

void Camera_Distance_CS::FixedUpdate() {
    if (!pivot || !target) {
        return;
    }
    engine::Transform& p = pivot->transform();
    const engine::Transform& point = target->transform();
    p.SetPosition(point.position());
    glm::vec3 e = p.eulerAngles();
    e.y = point.eulerAngles().y;
    // With the default speed of 50, an input of 0.05 lowers z by 2.5 degrees in a step; inside the
    // scope the speed is 5 and the change 0.25.
    float z = e.z - viewVertical * verticalViewSpeed;
    // Brings angles above 180 to their negative form before the limits are applied. A tilt read as
    // 355 becomes -5 and lies within -10 to 30; left at 355 it would be cut to 30.
    if (z > 180.0f) {
        z -= 360.0f;
    }
    if (z > maxAngle) {
        z = maxAngle;
    }
    if (z < minAngle) {
        z = minAngle;
    }
    pivotEulerAngles = {e.x, e.y, z};
    p.SetEulerAngles(pivotEulerAngles);
}

// Only z is cleared. Pitch and yaw come from the angles last stored by Start or FixedUpdate, so
// the view levels without turning.
void Camera_Distance_CS::ResetCamera() {
    pivotEulerAngles.z = 0.0f;
    if (pivot) {
        pivot->transform().SetEulerAngles(pivotEulerAngles);
    }
}

void Camera_Distance_CS::SwitchCamera() {
    glm::vec3 local = transform().localPosition();
    if (!isZoom) {
        isZoom = true;
        if (mainCamera) {
            // Each entry starts from this angle, whatever the slider set last time; ZoomView may
            // change it while the scope is open.
            mainCamera->fieldOfView = kScopeFieldOfView;
        }
        // Onto the pivot's axis: the view from the gun's height.
        local.x = 0.0f;
        transform().SetLocalPosition(local);
        // Scaled in place and divided back on leaving, 50 to 5 to 50, so the two branches must
        // keep alternating through isZoom.
        verticalViewSpeed *= kScopeSpeedFactor;
        if (MobileInput::instance != nullptr) {
            MobileInput::instance->OpenReticle();
        }
    } else {
        isZoom = false;
        if (mainCamera) {
            mainCamera->fieldOfView = kNormalFieldOfView;
        }
        // The distance comes back from startDistance; the x held before zooming is not saved.
        local.x = startDistance;
        transform().SetLocalPosition(local);
        verticalViewSpeed /= kScopeSpeedFactor;
        if (MobileInput::instance != nullptr) {
            MobileInput::instance->CloseReticle();
        }
    }
}

// Goes through SwitchCamera so that field of view, distance, tilt speed and reticle go back
// together.
void Camera_Distance_CS::ResetZoom() {
    if (isZoom) {
        SwitchCamera();
    }
}

void Camera_Distance_CS::ZoomView(float value) {
    if (isZoom && mainCamera) {
        mainCamera->fieldOfView = value;
    }
}

}  // namespace Halvard::Gearwork
