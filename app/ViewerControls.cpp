#include "ViewerControls.h"

#include "platform/input/Input.h"
#include "platform/render/FreeCamera.h"
#include "platform/scene/World.h"

void ViewerControls::Start() {
    input_ = world().GetSystem<engine::Input>();
    camera_ = GetComponent<engine::FreeCamera>();
}

void ViewerControls::Update() {
    if (input_ == nullptr) {
        return;
    }
    if (input_->GetKeyDown(engine::Key::F10)) {
        world().screen().quitRequested = true;
    }
    if (camera_ == nullptr) {
        return;
    }
    using engine::Key;
    auto axis = [this](Key negative, Key positive) {
        return (input_->GetKey(positive) ? 1.0f : 0.0f) - (input_->GetKey(negative) ? 1.0f : 0.0f);
    };
    const float x = axis(Key::A, Key::D) + axis(Key::Left, Key::Right);
    const float z = axis(Key::S, Key::W) + axis(Key::Down, Key::Up);
    camera_->SetMoveInput({x, axis(Key::Q, Key::E), z});
    camera_->SetFast(input_->GetKey(Key::LeftShift));
    if (input_->GetMouseButton(1)) {
        camera_->AddLookDelta(input_->mouseDelta());
    }
}
