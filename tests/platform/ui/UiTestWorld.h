#pragma once

#include "platform/input/Input.h"
#include "platform/render/UiDrawList.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"

#include <glm/glm.hpp>

#include <string>

namespace uitest {

/// A world with input, tweens and the UI system, an 800 x 600 screen and one canvas at
/// scale 1 (reference units are pixels).
struct UiTestWorld {
    engine::World world;
    engine::Input* input = nullptr;
    engine::UiSystem* ui = nullptr;
    engine::GameObject* canvas = nullptr;

    UiTestWorld() {
        engine::RegisterUiTypes(engine::TypeRegistry::Global());
        world.screen().width = 800;
        world.screen().height = 600;
        input = &world.AddSystem(std::make_unique<engine::Input>());
        input->SetMousePresent(false);
        engine::Tweens(world);
        ui = &world.AddSystem(std::make_unique<engine::UiSystem>(world));
        canvas = &world.CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
    }

    /// An element with a rectangle (anchored at the parent's lower-left corner) and an image.
    engine::GameObject& Element(const std::string& name, glm::vec2 position, glm::vec2 size,
                                engine::GameObject* parent = nullptr) {
        engine::GameObject& object =
            world.CreateObject(name, &(parent != nullptr ? parent : canvas)->transform());
        auto* rect = object.AddComponent<engine::UiRect>();
        rect->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
        rect->pivot = {0.0f, 0.0f};
        rect->anchoredPosition = position;
        rect->sizeDelta = size;
        object.AddComponent<engine::Image>();
        return object;
    }

    /// Runs one frame of 1/50 s.
    void Frame() { world.Frame(0.02f); }
    /// Touches with finger 0 through Input and runs a frame.
    void Touch(engine::TouchPhase phase, glm::vec2 at) {
        input->QueueTouch(0, phase, at);
        Frame();
    }
};

}  // namespace uitest
