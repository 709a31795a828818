#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

#include <array>
#include <string>

namespace engine {
class Button;
class Text;
}  // namespace engine

/// The game controller in battle, beside the input hub (which drives the tank from the left
/// stick and looks with the right): the right trigger fires, the left trigger sets the
/// gun-sight zoom, the right bumper locks on, the left bumper switches the camera and Y
/// levels the view. While the pad is what the player uses, the on-screen buttons' key
/// prompts show the pad's buttons instead.
class GamepadControls : public engine::Component {
  public:
    /// The camera-switch button.
    engine::Ref<engine::Button> cameraSwitch;
    /// How far a trigger goes down before it counts as pressed.
    float triggerPress = 0.5f;
    /// The prompts show the pad's buttons.
    bool padPrompts = false;

    static void DeclareFields(engine::FieldList<GamepadControls>& f);

  protected:
    void Start() override;
    void Update() override;

  private:
    struct Prompt {
        engine::Text* text = nullptr;
        std::string keys;  // what the template shows
        const char* pad = "";
    };

    void ShowPadPrompts(bool pad);

    std::array<Prompt, 4> prompts_{};
    float lastZoom_ = 0.0f;
    bool rightTrigger_ = false;
};
