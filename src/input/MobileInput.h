#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace engine {
class Button;
class Slider;
class UiRect;
}  // namespace engine

/// The battle's input hub: drive axes for the player's tank, look values, and the fire,
/// lock and zoom widgets and sight overlays that other components wire up. Freezes the
/// drive input when the battle ends. The touch controls themselves come later.
class MobileInput : public engine::Component {
  public:
    /// The hub created last.
    static MobileInput* instance;

    /// Gun-sight zoom slider.
    engine::Ref<engine::Slider> viewZoom;
    /// Left and right fire buttons.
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
    /// The camera-reset button's object.
    engine::Ref<engine::GameObject> cameraReset;
    /// Gun-sight mask overlay.
    engine::Ref<engine::GameObject> mask;
    /// Last steering and throttle values handed out.
    float horizontal = 0.0f;
    float vertical = 0.0f;
    /// Look movement this frame, as fractions of the screen size.
    float viewHorizontal = 0.0f;
    float viewVertical = 0.0f;
    /// Last raw axis values.
    float hor = 0.0f;
    float ver = 0.0f;
    /// Driving input is frozen.
    bool isGameOver = false;

    static void DeclareFields(engine::FieldList<MobileInput>& f);

    /// Steering for the drive; 0 once frozen.
    float GetHorizontal();
    /// Throttle for the drive, with a dead zone below 0.2; 0 once frozen.
    float GetVertical();
    /// Look movement this frame.
    float GetViewHorizontal() const { return viewHorizontal; }
    float GetViewVertical() const { return viewVertical; }
    /// Shows the gun-sight overlay.
    void OpenReticle();
    /// Hides the gun-sight overlay.
    void CloseReticle();
    /// Freezes driving input for the rest of the battle.
    void StopController();

  protected:
    void Awake() override;
    void OnDestroy() override;
};
