/*
 * Turns the controller's state into presses of the on-screen battle buttons, so the pad passes the
 * same active and interactable checks that a touch would. Start stores the prompt texts, and
 * Update then runs each frame: it swaps the prompts when the device in use changes, presses
 * buttons, and moves the zoom slider. The buttons come from the hub in MobileInput::instance,
 * except the camera switch, which is this component's own reference.
 */
#include "input/GamepadControls.h"

#include "input/MobileInput.h"
#include "platform/input/Input.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

#include <cmath>

namespace {

bool Usable(engine::Button* button) {
    return button != nullptr && button->isActiveAndEnabled() && button->IsInteractable();
}

}  // namespace

void GamepadControls::DeclareFields(engine::FieldList<GamepadControls>& f) {
    f("cameraSwitch", &GamepadControls::cameraSwitch)(
        "triggerPress", &GamepadControls::triggerPress)("padPrompts", &GamepadControls::padPrompts);
}

void GamepadControls::Start() {
    struct Spot {
        const char* path;
        const char* pad;
    };
    const Spot spots[] = {{"FireRight/Key", "RT"},
                          {"Lock/Key", "RB"},
                          {"CameraSwitch/Key", "LB"},
                          {"CameraReset/Key", "Y"}};
    // The table needs at least as many rows as prompts_ has entries. A path that is not found, or
    // has no Text on it, leaves a null text that ShowPadPrompts skips. The text shown now is kept
    // so that it can be put back.
    for (size_t i = 0; i < prompts_.size(); ++i) {
        engine::Transform* t = transform().Find(spots[i].path);
        engine::Text* text = t != nullptr ? t->gameObject().GetComponent<engine::Text>() : nullptr;
        prompts_[i] = {text, text != nullptr ? text->text : std::string(), spots[i].pad};
    }
}

void GamepadControls::ShowPadPrompts(bool pad) {
    padPrompts = pad;
    for (const Prompt& prompt : prompts_) {
        if (prompt.text != nullptr) {
            prompt.text->SetText(pad ? std::string(prompt.pad) : prompt.keys);
        }
    }
}

void GamepadControls::Update() {
    const engine::Input* input = world().GetSystem<engine::Input>();
    MobileInput* hub = MobileInput::instance;
    if (input == nullptr) {
        return;
    }
    // The prompts are settled before the hub and game-over checks, so they follow the device even
    // when no button may be pressed.
    const bool padInUse = input->padConnected() && input->lastDevice() == engine::InputDevice::Pad;
    if (padInUse != padPrompts) {
        ShowPadPrompts(padInUse);
    }
    if (!input->padConnected() || hub == nullptr || hub->isGameOver) {
        rightTrigger_ = false;
        return;
    }
    // Held, the trigger presses every frame: the gun takes the press whenever it has
    // reloaded, as with the mouse.
    rightTrigger_ = input->GetPadAxis(engine::PadAxis::RightTrigger) >= triggerPress;
    if (rightTrigger_ && Usable(hub->fireButtonRight.get())) {
        hub->fireButtonRight->Press();
    }
    if (input->GetPadButtonDown(engine::PadButton::RightShoulder) &&
        Usable(hub->lockButton.get())) {
        hub->lockButton->Press();
    }
    if (input->GetPadButtonDown(engine::PadButton::LeftShoulder) && Usable(cameraSwitch.get())) {
        cameraSwitch->Press();
    }
    if (input->GetPadButtonDown(engine::PadButton::Y) && hub->cameraReset) {
        auto* reset = hub->cameraReset->GetComponent<engine::Button>();
        if (Usable(reset)) {
            reset->Press();
        }
    }
    // The left trigger's depth is the zoom, from wide (let go) to near (fully down); the
    // slider keeps its value until the trigger moves.
    const float zoom = input->GetPadAxis(engine::PadAxis::LeftTrigger);
    // Small moves add up, because lastZoom_ changes only once the threshold is passed: from 0.50,
    // a move to 0.505 is ignored and one to 0.52 sets the slider.
    if (std::fabs(zoom - lastZoom_) > 0.01f) {
        lastZoom_ = zoom;
        engine::Slider* slider = hub->viewZoom.get();
        if (slider != nullptr && slider->isActiveAndEnabled()) {
            slider->SetNormalizedValue(zoom);
        }
    }
}
