/*
 * Merges the touch controls and the pad into steering, throttle and look values, and lets the
 * mouse press the fire button. Update publishes the merged steering and throttle as virtual axes
 * on engine::Input; GetHorizontal and GetVertical read the axes back, by then with the keyboard's
 * share, and shape them. Other components reach the hub through the static instance, which is set
 * in Awake and may be null. Once isGameOver is set, both getters return 0.
 */
#include "input/MobileInput.h"

#include "input/AcceleratorButton.h"
#include "input/BrakeButton.h"
#include "input/LeftButton.h"
#include "input/RightButton.h"
#include "input/SteeringWheel.h"
#include "input/TouchPanel.h"
#include "platform/core/MathUtil.h"
#include "platform/input/Input.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

#include <cmath>

namespace {

constexpr const char* kHorizontalAxis = "Horizontal";
constexpr const char* kVerticalAxis = "Vertical";

void Show(engine::GameObject* object, bool shown) {
    if (object != nullptr) {
        object->SetActive(shown);
    }
}

template <class T>
bool Held(const engine::Ref<T>& button) {
    // A button that is unset or hidden counts as not held.
    return button && button->isActiveAndEnabled() && button->isHeld();
}

}  // namespace

MobileInput* MobileInput::instance = nullptr;

void MobileInput::DeclareFields(engine::FieldList<MobileInput>& f) {
    f("steeringWheel", &MobileInput::steeringWheel)("touchPanel", &MobileInput::touchPanel)(
        "viewZoom", &MobileInput::viewZoom)("fireButtonLeft", &MobileInput::fireButtonLeft)(
        "fireButtonRight", &MobileInput::fireButtonRight)("lockButton", &MobileInput::lockButton)(
        "center", &MobileInput::center)("frontSight", &MobileInput::frontSight)(
        "reticle", &MobileInput::reticle)("cameraReset", &MobileInput::cameraReset)(
        "mask", &MobileInput::mask)("acceleratorButton", &MobileInput::acceleratorButton)(
        "brakeButton", &MobileInput::brakeButton)("leftButton", &MobileInput::leftButton)(
        "rightButton", &MobileInput::rightButton)("horizontal", &MobileInput::horizontal)(
        "vertical", &MobileInput::vertical)("viewHorizontal", &MobileInput::viewHorizontal)(
        "viewVertical", &MobileInput::viewVertical)("animCurve", &MobileInput::animCurve)(
        "hor", &MobileInput::hor)("ver", &MobileInput::ver)("isGameOver", &MobileInput::isGameOver)(
        "mouseFires", &MobileInput::mouseFires)("touchLookSensitivity",
                                                &MobileInput::touchLookSensitivity)(
        "padLookSensitivity", &MobileInput::padLookSensitivity)(
        "padLookSpeed", &MobileInput::padLookSpeed)("invertLook", &MobileInput::invertLook)(
        "padDeadZone", &MobileInput::padDeadZone);
    f.Op("GetHorizontal", &MobileInput::GetHorizontal)
        .Op("GetVertical", &MobileInput::GetVertical)
        .Op("OpenReticle", &MobileInput::OpenReticle)
        .Op("CloseReticle", &MobileInput::CloseReticle)
        .Op("StopController", &MobileInput::StopController);
}

void MobileInput::Awake() {
    instance = this;
}

// The virtual axes live in engine::Input, so without this the last steering and throttle could
// outlast the hub's updates. Dropping mouseFiring_ means a mouse button still down does not go on
// firing when the hub is enabled again.
void MobileInput::OnDisable() {
    if (auto* input = world().GetSystem<engine::Input>()) {
        input->ClearVirtualAxis(kHorizontalAxis);
        input->ClearVirtualAxis(kVerticalAxis);
    }
    mouseFiring_ = false;
}

void MobileInput::OnDestroy() {
    // A hub that woke later has replaced the pointer, and destroying the older one must not clear
    // it.
    if (instance == this) {
        instance = nullptr;
    }
}

void MobileInput::Update() {
    PublishTouchAxes();
    // The look panel adds the pad's look to its own while it is up; without it the pad's
    // look is the only one.
    const auto* input = world().GetSystem<engine::Input>();
    const bool pad = input != nullptr && input->padConnected();
    // padLooked_ allows one more pass after the pad is unplugged. PadLook then returns zero, which
    // stops the view from turning on with the last stick value.
    if ((pad || padLooked_) && !(touchPanel && touchPanel->isActiveAndEnabled())) {
        const glm::vec2 look = PadLook();
        viewHorizontal = look.x;
        viewVertical = look.y;
    }
    padLooked_ = pad;
    if (mouseFires) {
        FireWithMouse();
    }
}

void MobileInput::PublishTouchAxes() {
    auto* input = world().GetSystem<engine::Input>();
    // At least one of these five controls must be set for the axes to be published, the pad's left
    // stick included.
    if (input == nullptr ||
        !(steeringWheel || leftButton || rightButton || acceleratorButton || brakeButton)) {
        return;
    }
    // The wheel and the arrow buttons share the steering axis, the pedals the throttle; the
    // keyboard's axes of the same names add to them.
    float steer = 0.0f;
    if (steeringWheel && steeringWheel->isActiveAndEnabled()) {
        steer += steeringWheel->GetClampValue();
    }
    // Both arrows held cancel out. The sum may leave the range until it is published: a wheel at
    // 0.6 with the right arrow held makes 1.6, which is sent as 1.
    steer += (Held(rightButton) ? 1.0f : 0.0f) - (Held(leftButton) ? 1.0f : 0.0f);
    float throttle = (Held(acceleratorButton) ? 1.0f : 0.0f) - (Held(brakeButton) ? 1.0f : 0.0f);
    if (input->padConnected()) {
        // The left stick drives as the wheel and pedals do.
        steer += PadStick(input->GetPadAxis(engine::PadAxis::LeftX));
        // The pedals alone stay within -1 to 1, but the stick can push the sum past it:
        // accelerator 1 plus stick 0.5 is cut to 1, while accelerator 1 plus stick -0.4 gives 0.6.
        throttle = engine::math::Clamp(
            throttle + PadStick(input->GetPadAxis(engine::PadAxis::LeftY)), -1.0f, 1.0f);
    }
    input->SetVirtualAxis(kHorizontalAxis, engine::math::Clamp(steer, -1.0f, 1.0f));
    input->SetVirtualAxis(kVerticalAxis, throttle);
}

void MobileInput::FireWithMouse() {
    const engine::Input* input = world().GetSystem<engine::Input>();
    if (input == nullptr) {
        return;
    }
    if (input->GetMouseButtonDown(0)) {
        const auto* ui = world().GetSystem<engine::UiSystem>();
        // Decided once, at the moment of the press. A drag that began on the UI does not fire
        // after leaving it, and one that began off the UI keeps firing while it crosses it.
        mouseFiring_ = ui == nullptr || !ui->IsPointerOverUi(input->mousePosition());
    }
    if (!input->GetMouseButton(0)) {
        mouseFiring_ = false;
    }
    // Pressed every frame while held: the gun makes the button non-interactable while it
    // reloads, so this fires once per reload.
    if (mouseFiring_ && fireButtonRight && fireButtonRight->IsInteractable()) {
        fireButtonRight->Press();
    }
}

// The curve is read at the axis's absolute value, so only its part from 0 upward matters. With the
// axis at -0.5 and a curve value of 0.4 there, the result is -0.2.
float MobileInput::GetHorizontal() {
    if (isGameOver) {
        horizontal = 0.0f;
        return horizontal;
    }
    const engine::Input* input = world().GetSystem<engine::Input>();
    hor = input != nullptr ? input->GetAxis(kHorizontalAxis) : 0.0f;
    // The curve shapes the response; multiplying by the axis keeps its sign.
    horizontal = hor * animCurve.Evaluate(std::fabs(hor));
    return horizontal;
}

float MobileInput::GetVertical() {
    if (isGameOver) {
        vertical = 0.0f;
        return vertical;
    }
    const engine::Input* input = world().GetSystem<engine::Input>();
    ver = input != nullptr ? input->GetAxis(kVerticalAxis) : 0.0f;
    // This cut-off works on the merged axis, whatever device moved it. Values from 0.2 up pass
    // unscaled: 0.19 gives 0 and 0.3 stays 0.3.
    vertical = std::fabs(ver) < 0.2f ? 0.0f : ver;
    return vertical;
}

// While the reticle is open the camera reset object is inactive, so the pad's Y button, which
// presses only active buttons, does nothing.
void MobileInput::OpenReticle() {
    Show(reticle.get(), true);
    Show(viewZoom ? &viewZoom->gameObject() : nullptr, true);
    Show(fireButtonLeft ? &fireButtonLeft->gameObject() : nullptr, true);
    Show(mask.get(), true);
    if (viewZoom) {
        // Each opening starts at the slider's upper end, the same end that a fully pressed left
        // trigger sets.
        viewZoom->SetValue(viewZoom->maxValue());
    }
    Show(cameraReset.get(), false);
}

// The slider keeps its value while hidden, but the next OpenReticle overwrites it.
void MobileInput::CloseReticle() {
    Show(reticle.get(), false);
    Show(viewZoom ? &viewZoom->gameObject() : nullptr, false);
    Show(fireButtonLeft ? &fireButtonLeft->gameObject() : nullptr, false);
    Show(mask.get(), false);
    Show(cameraReset.get(), true);
}

// Only sets the flag; the getters and GamepadControls test it themselves on their next call.
void MobileInput::StopController() {
    isGameOver = true;
}

// Works on one stick axis at a time and does not rescale. With a dead zone of 0.2, a deflection of
// 0.1 gives 0 and 0.5 stays 0.5, so the output jumps from 0 to 0.2 at the edge.
float MobileInput::PadStick(float deflection) const {
    return std::fabs(deflection) < padDeadZone ? 0.0f : deflection;
}

glm::vec2 MobileInput::PadLook() const {
    const engine::Input* input = world().GetSystem<engine::Input>();
    if (input == nullptr || !input->padConnected()) {
        return glm::vec2(0.0f);
    }
    // The frame time makes the turn depend on seconds rather than on frame rate. With a speed of
    // 100, a sensitivity of 1.5 and a frame of 0.02 s the step is 3, so a half-pushed stick gives
    // 1.5 for that frame. Inverting flips only the vertical part.
    const float step = padLookSpeed * padLookSensitivity * time().deltaTime();
    const float x = PadStick(input->GetPadAxis(engine::PadAxis::RightX));
    const float y = PadStick(input->GetPadAxis(engine::PadAxis::RightY));
    return {x * step, y * step * (invertLook ? -1.0f : 1.0f)};
}
