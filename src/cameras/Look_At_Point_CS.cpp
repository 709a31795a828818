/*
 * Turns the look-at point from the player's horizontal look input. Input moves targetAngles,
 * Update eases currentAngles towards them at a limited speed, and the result becomes the local
 * rotation. Camera_Distance_CS copies position and yaw from the point it follows, so turning that
 * point swings the camera around the tank. The two vectors are laid out differently:
 * targetAngles.x pairs with currentAngles.y (yaw), targetAngles.y with currentAngles.z (tilt).
 */
#include "cameras/Look_At_Point_CS.h"

#include "cameras/Camera_Distance_CS.h"
#include "input/CameraReset.h"
#include "input/CameraSwitch.h"
#include "input/MobileInput.h"
#include "platform/core/MathUtil.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/World.h"
#include "vehicle/Game_Controller_CS.h"
#include "vehicle/TankProp.h"
#include "vehicle/Tank_ID_Control_CS.h"

#include <cmath>

namespace Halvard::Gearwork {

namespace {

// Yaw and tilt ease at most this fast, degrees per second.
constexpr float kEaseSpeed = 360.0f;
// Yaw speed factor inside the scope.
constexpr float kScopeSpeedFactor = 0.1f;

// Along the shorter arc by at most `step` degrees; the target itself once within reach.
float EaseAngle(float current, float target, float step) {
    // The signed difference handles the wrap at 360. From 350 to 10 with a step of 6 the
    // difference is +20, so the angle goes 356, 362, 368 and then, with 2 degrees left, to 10.
    const float delta = engine::math::DeltaAngle(current, target);
    if (std::fabs(delta) <= step) {
        // Returning the target itself prevents overshooting and swinging back and forth around it.
        return target;
    }
    return current + (delta > 0.0f ? step : -step);
}

}  // namespace

void Look_At_Point_CS::DeclareFields(engine::FieldList<Look_At_Point_CS>& f) {
    f("minAngle", &Look_At_Point_CS::minAngle)("maxAngle", &Look_At_Point_CS::maxAngle)(
        "Horizontal_Speed", &Look_At_Point_CS::Horizontal_Speed)("Vertical_Speed",
                                                                 &Look_At_Point_CS::Vertical_Speed)(
        "targetAngles", &Look_At_Point_CS::targetAngles)("currentAngles",
                                                         &Look_At_Point_CS::currentAngles)(
        "horizontal", &Look_At_Point_CS::horizontal)("vertical", &Look_At_Point_CS::vertical)(
        "mainCamera", &Look_At_Point_CS::mainCamera)(
        "bodyTransform", &Look_At_Point_CS::bodyTransform)("isPlayer", &Look_At_Point_CS::isPlayer)(
        "isZoom", &Look_At_Point_CS::isZoom);
    f.Op("ResetCamera", &Look_At_Point_CS::ResetCamera)
        .Op("SwitchCamera", &Look_At_Point_CS::SwitchCamera)
        .Op("TurretBroken_Linkage", &Look_At_Point_CS::TurretBroken_Linkage);
}

void Look_At_Point_CS::Awake() {
    currentAngles = transform().localEulerAngles();
    // Yaw starts on its own target, so the view does not swing round before there is input.
    targetAngles = {currentAngles.y, currentAngles.z};
}

void Look_At_Point_CS::OnEnable() {
    // Camera_Distance_CS listens to the same two events: a reset click levels the tilt there and
    // turns the yaw here.
    resetHandler_ = CameraReset::OnCamResetClicked.Subscribe(*this, [this] { ResetCamera(); });
    switchHandler_ =
        CameraSwitch::OnCameraSwitchClicked.Subscribe(*this, [this] { SwitchCamera(); });
}

void Look_At_Point_CS::OnDisable() {
    CameraReset::OnCamResetClicked.Unsubscribe(resetHandler_);
    CameraSwitch::OnCameraSwitchClicked.Unsubscribe(switchHandler_);
}

void Look_At_Point_CS::Start() {
    const auto* top = transform().root().gameObject().GetComponent<Tank_ID_Control_CS>();
    if (top == nullptr) {
        return;
    }
    isPlayer = top->isPlayer;
    // Camera_Distance_CS fills its mainCamera in Awake, so the copy is taken in Start, when that
    // has been done.
    if (top->Stored_TankProp && top->Stored_TankProp->mainCamScript) {
        mainCamera = top->Stored_TankProp->mainCamScript->mainCamera;
    }
}

void Look_At_Point_CS::ResetCamera() {
    // Moves only the target; Update does the turning. From a yaw of 270 the 180 degrees back to 90
    // take half a second at 360 degrees per second.
    targetAngles = {90.0f, 0.0f};
}

void Look_At_Point_CS::SwitchCamera() {
    if (!isZoom) {
        // Changed in place, so isZoom must flip with every call for the division to undo the
        // multiplication.
        Horizontal_Speed *= kScopeSpeedFactor;
    } else {
        Horizontal_Speed /= kScopeSpeedFactor;
    }
    isZoom = !isZoom;
}

void Look_At_Point_CS::Update() {
    if (!isPlayer) {
        return;
    }
    const Game_Controller_CS* controller = Game_Controller_CS::instance;
    if (mainCamera && mainCamera->enabled() && controller != nullptr) {
        if (controller->isMobileInput) {
            horizontal =
                MobileInput::instance != nullptr ? MobileInput::instance->viewHorizontal : 0.0f;
        } else {
            // Keyboard and mouse: the mouse turns the view while its right button is held.
            const engine::Input* input = world().GetSystem<engine::Input>();
            const int width = world().screen().width;
            // A share of the screen width, so the turn does not depend on resolution: 96 pixels of
            // 1920 give 0.05. A width of 0 gives no turn.
            horizontal = input != nullptr && input->GetMouseButton(1) && width > 0
                             ? input->mouseDelta().x / static_cast<float>(width)
                             : 0.0f;
            if (input != nullptr && input->padConnected() && MobileInput::instance != nullptr) {
                horizontal += MobileInput::instance->viewHorizontal;  // the pad's right stick
            }
        }
    }
    // Yaw has no limit and may run past 360; EaseAngle takes the shorter arc, so whole turns make
    // no difference.
    targetAngles.x += horizontal * Horizontal_Speed;
    targetAngles.y =
        engine::math::Clamp(targetAngles.y - vertical * Vertical_Speed, minAngle, maxAngle);
    // Scaled by the frame time to keep the turning speed independent of the frame rate: at 60
    // frames per second the step is 6 degrees.
    const float step = kEaseSpeed * time().deltaTime();
    currentAngles.y = EaseAngle(currentAngles.y, targetAngles.x, step);
    currentAngles.z = EaseAngle(currentAngles.z, targetAngles.y, step);
    transform().SetLocalEulerAngles(currentAngles);
}

void Look_At_Point_CS::TurretBroken_Linkage() {
    // With bodyTransform empty the point is left without a parent. A Camera_Distance_CS following
    // it holds a reference to the object, so its pivot keeps following under the new parent.
    transform().SetParent(bodyTransform ? &bodyTransform->transform() : nullptr, true);
}

}  // namespace Halvard::Gearwork
