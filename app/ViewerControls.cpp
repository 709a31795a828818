/*
 * Turns keys and mouse movement into renderer switches and camera motion, and shows timing figures
 * on screen. Start looks up the input and the renderer and builds a hidden text for the pass
 * times. Update adds up those times while the text is shown, rewrites the texts every half second,
 * then handles the keys and the camera. A missing renderer, label or camera turns off only what
 * depends on it; without input, Update stops after the texts.
 */
#include "ViewerControls.h"

#include "platform/input/Input.h"
#include "platform/render/FreeCamera.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
// Must follow the order of RenderPass, since the names are picked by index; the assertion below
// checks only the count.
constexpr const char* kPassNames[] = {"shadow", "opaque", "sky", "transparent", "post", "ui"};
static_assert(sizeof(kPassNames) / sizeof(kPassNames[0]) ==
              static_cast<size_t>(engine::RenderPass::Count));
}  // namespace

std::string ViewerControls::CounterText(float fps, float worstSeconds) {
    char text[64];
    std::snprintf(text, sizeof(text), "%d fps  1%% %.1f ms", static_cast<int>(std::lround(fps)),
                  worstSeconds * 1000.0f);
    return text;
}

void ViewerControls::Start() {
    input_ = world().GetSystem<engine::Input>();
    renderer_ = world().GetSystem<engine::Renderer>();
    // Room for the 1 % figure beside the rate.
    if (label) {
        if (auto* counter = label->gameObject().GetComponent<engine::UiRect>()) {
            // Only ever widens the counter; a larger size set in the scene is kept.
            counter->sizeDelta.x = std::max(counter->sizeDelta.x, 300.0f);
        }
    }
    // The pass breakdown sits above the counter, hidden until F3.
    engine::GameObject& passes = world().CreateObject("Passes", &transform());
    passes.SetActive(false);
    auto* rect = passes.AddComponent<engine::UiRect>();
    // Anchors and pivot share the lower right corner, so the offset below moves the text's own
    // corner 12 units in and 44 up.
    rect->anchorMin = rect->anchorMax = rect->pivot = {1.0f, 0.0f};
    rect->anchoredPosition = {-12.0f, 44.0f};
    rect->sizeDelta = {520.0f, 140.0f};
    auto* text = passes.AddComponent<engine::Text>();
    text->fontSize = 16;
    text->alignment = engine::TextAnchor::LowerRight;
    // Keeps the text from catching clicks meant for what lies beneath it.
    text->raycastTarget = false;
    text->color = {1.0f, 1.0f, 1.0f, 0.9f};
    passes_ = text;
}

void ViewerControls::UpdatePasses() {
    const engine::RenderStats& s = renderer_->stats();
    for (int i = 0; i < static_cast<int>(engine::RenderPass::Count); ++i) {
        passSums_[i] += s.passMilliseconds[i];
    }
    // The slot after the last pass holds the prepare time.
    passSums_[static_cast<int>(engine::RenderPass::Count)] += s.prepareMilliseconds;
    ++passFrames_;
}

void ViewerControls::Update() {
    engine::Text* passes = passes_.get();
    const bool showPasses = passes != nullptr && passes->gameObject().activeSelf();
    if (renderer_ != nullptr && showPasses) {
        UpdatePasses();
    }
    // The texts change twice a second so they can be read.
    if (renderer_ != nullptr && time().unscaledTime() >= nextLabel_) {
        // Counted from now and not from the missed time, so a long stall brings one update rather
        // than a burst.
        nextLabel_ = static_cast<float>(time().unscaledTime()) + 0.5f;
        if (label) {
            label->SetText(CounterText(renderer_->framesPerSecond(),
                                       renderer_->frameTimes().WorstOnePercent()));
        }
        if (showPasses && passFrames_ > 0) {
            std::string text;
            char line[96];
            // Runs one past the last pass to take in the prepare slot. Each figure is a mean over
            // the frames summed: 30 ms over 15 frames prints 2.0. The sums are then cleared for
            // the next half second.
            for (int i = 0; i <= static_cast<int>(engine::RenderPass::Count); ++i) {
                const char* name =
                    i < static_cast<int>(engine::RenderPass::Count) ? kPassNames[i] : "prepare";
                std::snprintf(line, sizeof(line), "%s %.1f ms\n", name, passSums_[i] / passFrames_);
                text += line;
                passSums_[i] = 0.0f;
            }
            const engine::RenderStats& s = renderer_->stats();
            std::snprintf(line, sizeof(line),
                          "%d draws  %d triangles  %d state changes  scale %.2f", s.drawCalls,
                          s.triangles, s.stateChanges, s.renderScale);
            text += line;
            passes->SetText(text);
            passFrames_ = 0;
        }
    }
    if (input_ == nullptr) {
        return;
    }
    if (input_->GetKeyDown(engine::Key::F10)) {
        world().screen().quitRequested = true;
    }
    if (renderer_ != nullptr && input_->GetKeyDown(engine::Key::F2)) {
        renderer_->SetFrameGraphVisible(!renderer_->frameGraphVisible());
    }
    if (renderer_ != nullptr && passes != nullptr && input_->GetKeyDown(engine::Key::F3)) {
        // Timing waits for the driver between passes, so it runs only while shown.
        const bool show = !passes->gameObject().activeSelf();
        passes->gameObject().SetActive(show);
        renderer_->SetPassTiming(show);
        passFrames_ = 0;
    }
    engine::FreeCamera* freeCamera = camera.get();
    // Checked after the function keys, so those work without a camera.
    if (freeCamera == nullptr) {
        return;
    }
    using engine::Key;
    auto axis = [this](Key negative, Key positive) {
        // Gives -1, 0 or 1; holding both keys cancels out.
        return (input_->GetKey(positive) ? 1.0f : 0.0f) - (input_->GetKey(negative) ? 1.0f : 0.0f);
    };
    // Letters and arrows add up, so D and Right together give 2.
    const float x = axis(Key::A, Key::D) + axis(Key::Left, Key::Right);
    const float z = axis(Key::S, Key::W) + axis(Key::Down, Key::Up);
    freeCamera->SetMoveInput({x, axis(Key::Q, Key::E), z});
    freeCamera->SetFast(input_->GetKey(Key::LeftShift));
    if (input_->GetMouseButton(1)) {
        freeCamera->AddLookDelta(input_->mouseDelta());
    }
}
