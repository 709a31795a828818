// Cost of the UI per frame: building the overlay of a HUD-sized canvas and routing a held,
// moving finger through the event system.
#include "platform/input/Input.h"
#include "platform/render/UiDrawList.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A canvas with `count` buttons, each an image with a text label and a slider-like fill.
struct Hud {
    engine::World world;
    // Both pointers refer to systems the world owns, so they stay valid as long as this struct
    // does.
    engine::UiSystem* ui;
    engine::Input* input;

    explicit Hud(int count) {
        world.screen().width = 1920;
        world.screen().height = 1080;
        input = &world.AddSystem(std::make_unique<engine::Input>());
        // The finger benchmark feeds touches alone, so the world is told that there is no mouse.
        input->SetMousePresent(false);
        engine::Tweens(world);
        ui = &world.AddSystem(std::make_unique<engine::UiSystem>(world));
        engine::GameObject& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<engine::Canvas>();
        canvas.AddComponent<engine::CanvasScaler>()->referenceResolution = {1280.0f, 720.0f};
        for (int i = 0; i < count; ++i) {
            engine::GameObject& item =
                world.CreateObject("Item" + std::to_string(i), &canvas.transform());
            auto* rect = item.AddComponent<engine::UiRect>();
            rect->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
            // Ten items fill a row: item 23 gets column 3 and row 2, so x = 60 + 360 = 420 and y =
            // 40 + 120 = 160. The integer division keeps a whole row at one height.
            rect->anchoredPosition = {60.0f + 120.0f * (i % 10), 40.0f + 60.0f * (i / 10)};
            rect->sizeDelta = {110.0f, 50.0f};
            item.AddComponent<engine::Image>();
            item.AddComponent<engine::Button>();
            engine::GameObject& label = world.CreateObject("Text", &item.transform());
            auto* text = label.AddComponent<engine::Text>();
            text->text = "Label " + std::to_string(i);
            text->alignment = engine::TextAnchor::MiddleCenter;
            text->fontSize = 18;
        }
    }
};

void BM_BuildOverlay(benchmark::State& state) {
    Hud hud(static_cast<int>(state.range(0)));
    engine::UiDrawList list;
    hud.ui->BuildOverlay(list, 1920, 1080);  // warm the glyph atlas and text layouts
    for (auto _ : state) {
        hud.ui->BuildOverlay(list, 1920, 1080);
        // Keeps the compiler from treating the built vertices as unused.
        benchmark::DoNotOptimize(list.vertices.data());
    }
    // A quad is two triangles of three indices, so 600 indices count as 100 quads.
    state.counters["quads"] = static_cast<double>(list.indices.size() / 6);
}
BENCHMARK(BM_BuildOverlay)->Arg(20)->Arg(100);

void BM_RouteMovingFinger(benchmark::State& state) {
    Hud hud(static_cast<int>(state.range(0)));
    hud.input->QueueTouch(0, engine::TouchPhase::Began, {100.0f, 100.0f});
    // This frame takes in the touch-down before timing starts, so the loop measures only a finger
    // already held.
    hud.world.Frame(0.016f);
    float x = 100.0f;
    for (auto _ : state) {
        // The finger moves 3 units a frame from 100 to 1801, the first value above 1800, then
        // jumps back to 100, so it stays within the 1920 width however many iterations run.
        x = x > 1800.0f ? 100.0f : x + 3.0f;
        hud.input->QueueTouch(0, engine::TouchPhase::Moved, {x, 100.0f});
        hud.world.Frame(0.016f);
    }
}
BENCHMARK(BM_RouteMovingFinger)->Arg(20)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
