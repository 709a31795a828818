#include "ViewerControls.h"

#include "platform/input/Input.h"
#include "platform/render/FreeCamera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Text.h"

#include <cmath>
#include "platform/scene/World.h"

void ViewerControls::Start() {
    input_ = world().GetSystem<engine::Input>();
    renderer_ = world().GetSystem<engine::Renderer>();
}

void ViewerControls::Update() {
    // The counter changes twice a second so it can be read.
    if (label && renderer_ != nullptr && time().unscaledTime() >= nextLabel_) {
        nextLabel_ = static_cast<float>(time().unscaledTime()) + 0.5f;
        label->SetText(std::to_string(static_cast<int>(std::lround(renderer_->framesPerSecond()))) +
                       " fps");
    }
    if (input_ == nullptr) {
        return;
    }
    if (input_->GetKeyDown(engine::Key::F10)) {
        world().screen().quitRequested = true;
    }
    engine::FreeCamera* freeCamera = camera.get();
    if (freeCamera == nullptr) {
        return;
    }
    using engine::Key;
    auto axis = [this](Key negative, Key positive) {
        return (input_->GetKey(positive) ? 1.0f : 0.0f) - (input_->GetKey(negative) ? 1.0f : 0.0f);
    };
    const float x = axis(Key::A, Key::D) + axis(Key::Left, Key::Right);
    const float z = axis(Key::S, Key::W) + axis(Key::Down, Key::Up);
    freeCamera->SetMoveInput({x, axis(Key::Q, Key::E), z});
    freeCamera->SetFast(input_->GetKey(Key::LeftShift));
    if (input_->GetMouseButton(1)) {
        freeCamera->AddLookDelta(input_->mouseDelta());
    }
}
