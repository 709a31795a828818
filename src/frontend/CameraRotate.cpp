/*
 * Turns a one-finger drag into a rotation about the world's vertical axis, scaled by the screen
 * width that Start reads once.
 */
#include "frontend/CameraRotate.h"

#include "platform/input/Input.h"
#include "platform/scene/World.h"

void CameraRotate::Start() {
    screenWidth = static_cast<float>(world().screen().width);
}

void CameraRotate::Update() {
    if (!chooseMenu || !chooseMenu->activeInHierarchy()) {
        return;
    }
    const engine::Input* input = world().GetSystem<engine::Input>();
    if (input == nullptr || input->touchCount() != 1) {
        return;
    }
    const engine::Touch& touch = input->GetTouch(0);
    if (touch.phase != engine::TouchPhase::Moved) {
        return;
    }
    const float width = screenWidth > 0.0f ? screenWidth : 1.0f;
    // On a width of 1920, a movement of 192 pixels turns the camera by 30 degrees.
    transform().RotateAround(glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f),
                             touch.deltaPosition.x / width * 300.0f);
}
