#pragma once

#include "input/AnimationCurve.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <glm/vec2.hpp>

namespace engine {
class Button;
class Slider;
class UiRect;
}  // namespace engine

class AcceleratorButton;
class BrakeButton;
class LeftButton;
class RightButton;
class SteeringWheel;
class TouchPanel;

/// The battle's input hub: the drive axes of the player's tank (from the on-screen wheel,
/// pedals and arrow buttons, published as the virtual axes "Horizontal" and "Vertical", and
/// from the keyboard's axes of those names) with a steering response curve and a throttle
/// dead zone; the look values of the touch panel; the fire, lock and zoom widgets and the
/// sight overlays that other components wire up. Freezes the drive input when the battle
/// ends. In keyboard-and-mouse play it also fires while the left mouse button is held over
/// the battlefield.
class MobileInput : public engine::Component {
  public:
    /// The hub created last.
    static MobileInput* instance;

    /// The on-screen wheel.
    engine::Ref<SteeringWheel> steeringWheel;
    /// The look panel.
    engine::Ref<TouchPanel> touchPanel;
    /// Gun-sight zoom slider; shown only in the gun-sight view.
    engine::Ref<engine::Slider> viewZoom;
    /// Left fire button, shown only in the gun-sight view; the right one always.
    engine::Ref<engine::Button> fireButtonLeft;
    engine::Ref<engine::Button> fireButtonRight;
    /// Target-lock button.
    engine::Ref<engine::Button> lockButton;
    /// Centre crosshair.
    engine::Ref<engine::GameObject> center;
    /// Front-sight marker where the gun would hit.
    engine::Ref<engine::UiRect> frontSight;
    /// Gun-sight reticle overlay.
    engine::Ref<engine::GameObject> reticle;
    /// The camera-reset button's object; hidden in the gun-sight view.
    engine::Ref<engine::GameObject> cameraReset;
    /// Gun-sight mask overlay.
    engine::Ref<engine::GameObject> mask;
    /// The pedals and arrow buttons whose holds make up the touch drive axes.
    engine::Ref<AcceleratorButton> acceleratorButton;
    engine::Ref<BrakeButton> brakeButton;
    engine::Ref<LeftButton> leftButton;
    engine::Ref<RightButton> rightButton;
    /// Last steering and throttle values handed out (or written by the arrow and pedal
    /// buttons).
    float horizontal = 0.0f;
    float vertical = 0.0f;
    /// Look movement this frame, as fractions of the screen width and height.
    float viewHorizontal = 0.0f;
    float viewVertical = 0.0f;
    /// Steering response, evaluated at the absolute axis value; linear by default.
    AnimationCurve animCurve{{{0.0f, 1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}}};
    /// Last raw axis values.
    float hor = 0.0f;
    float ver = 0.0f;
    /// Driving input is frozen.
    bool isGameOver = false;
    /// Keyboard-and-mouse play: the left mouse button held over the battlefield (not over a
    /// control) fires as the right fire button would.
    bool mouseFires = false;
    /// Factor on the look panel's movement (the player's touch sensitivity).
    float touchLookSensitivity = 1.0f;
    /// Factor on the pad's right-stick look speed.
    float padLookSensitivity = 1.0f;
    /// Look speed of the right stick held fully over, in screen widths (heights) per second.
    float padLookSpeed = 0.6f;
    /// Pushing up looks down (touch and pad).
    bool invertLook = false;
    /// Stick deflections below this read as the stick at rest.
    float padDeadZone = 0.1f;

    static void DeclareFields(engine::FieldList<MobileInput>& f);

    /// Steering for the drive, shaped by the response curve; 0 once frozen.
    float GetHorizontal();
    /// Throttle for the drive, with a dead zone below 0.2; 0 once frozen.
    float GetVertical();
    /// Look movement this frame.
    float GetViewHorizontal() const { return viewHorizontal; }
    float GetViewVertical() const { return viewVertical; }
    /// Shows the gun-sight overlay and sets the zoom slider to its maximum.
    void OpenReticle();
    /// Hides the gun-sight overlay; the slider keeps its value.
    void CloseReticle();
    /// Freezes driving input for the rest of the battle.
    void StopController();
    /// A stick's deflection with the pad's rest dead zone: 0 below it, unchanged above, so
    /// the hub's own curve and dead zone shape it as they shape the touch controls.
    float PadStick(float deflection) const;
    /// The right stick's look movement for this frame, as fractions of the screen.
    glm::vec2 PadLook() const;

  protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void PublishTouchAxes();
    void FireWithMouse();

    bool mouseFiring_ = false;  // the left button went down over the battlefield
    bool padLooked_ = false;    // the pad's look was handed out last frame
};
