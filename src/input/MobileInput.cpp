#include "input/MobileInput.h"

#include "platform/input/Input.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiRect.h"

#include <cmath>

namespace {

void Show(engine::GameObject* object, bool shown) {
    if (object != nullptr) {
        object->SetActive(shown);
    }
}

}  // namespace

MobileInput* MobileInput::instance = nullptr;

void MobileInput::DeclareFields(engine::FieldList<MobileInput>& f) {
    f("viewZoom", &MobileInput::viewZoom)("fireButtonLeft", &MobileInput::fireButtonLeft)(
        "fireButtonRight", &MobileInput::fireButtonRight)("lockButton", &MobileInput::lockButton)(
        "center", &MobileInput::center)("frontSight", &MobileInput::frontSight)(
        "reticle", &MobileInput::reticle)("cameraReset", &MobileInput::cameraReset)(
        "mask", &MobileInput::mask)("horizontal", &MobileInput::horizontal)(
        "vertical", &MobileInput::vertical)("viewHorizontal", &MobileInput::viewHorizontal)(
        "viewVertical", &MobileInput::viewVertical)("hor", &MobileInput::hor)(
        "ver", &MobileInput::ver)("isGameOver", &MobileInput::isGameOver);
    f.Op("GetHorizontal", &MobileInput::GetHorizontal)
        .Op("GetVertical", &MobileInput::GetVertical)
        .Op("OpenReticle", &MobileInput::OpenReticle)
        .Op("CloseReticle", &MobileInput::CloseReticle)
        .Op("StopController", &MobileInput::StopController);
}

void MobileInput::Awake() {
    instance = this;
}

void MobileInput::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

float MobileInput::GetHorizontal() {
    if (isGameOver) {
        horizontal = 0.0f;
        return horizontal;
    }
    const engine::Input* input = world().GetSystem<engine::Input>();
    hor = input != nullptr ? input->GetAxis("Horizontal") : 0.0f;
    // The response curve of the touch wheel comes with the touch controls; linear until then.
    horizontal = hor;
    return horizontal;
}

float MobileInput::GetVertical() {
    if (isGameOver) {
        vertical = 0.0f;
        return vertical;
    }
    const engine::Input* input = world().GetSystem<engine::Input>();
    ver = input != nullptr ? input->GetAxis("Vertical") : 0.0f;
    vertical = std::fabs(ver) < 0.2f ? 0.0f : ver;
    return vertical;
}

void MobileInput::OpenReticle() {
    Show(reticle.get(), true);
    Show(viewZoom ? &viewZoom->gameObject() : nullptr, true);
    Show(fireButtonLeft ? &fireButtonLeft->gameObject() : nullptr, true);
    Show(mask.get(), true);
    if (viewZoom) {
        viewZoom->SetValue(viewZoom->maxValue());
    }
    Show(cameraReset.get(), false);
}

void MobileInput::CloseReticle() {
    Show(reticle.get(), false);
    Show(viewZoom ? &viewZoom->gameObject() : nullptr, false);
    Show(fireButtonLeft ? &fireButtonLeft->gameObject() : nullptr, false);
    Show(mask.get(), false);
    Show(cameraReset.get(), true);
}

void MobileInput::StopController() {
    isGameOver = true;
}
