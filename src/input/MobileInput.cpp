#include "input/MobileInput.h"

#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiRect.h"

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
    return horizontal;
}
float MobileInput::GetVertical() {
    return vertical;
}
void MobileInput::OpenReticle() {}
void MobileInput::CloseReticle() {}
void MobileInput::StopController() {
    isGameOver = true;
}
