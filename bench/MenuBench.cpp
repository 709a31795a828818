// Cost of a start-menu frame at 1280 x 720, drawn offscreen: the selection screen with the
// showcase tank on its stage and the upgrade panel open, at high and at low quality; and the
// UI overlay of that screen built alone.
#include "GameTestSetup.h"

#include "core/GameRoot.h"
#include "frontend/QualityManager.h"
#include "platform/ads/HouseAdsService.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/Renderer.h"
#include "platform/render/UiDrawList.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UiSystem.h"

#include <benchmark/benchmark.h>

#include <cmath>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Menu {
    engine::PreferenceStore prefs;
    std::unique_ptr<engine::OffscreenContext> context;
    std::unique_ptr<engine::World> world;
    engine::Renderer* renderer = nullptr;
    engine::UiSystem* ui = nullptr;

    explicit Menu(bool high, bool selection = true) {
        SetUpGameTypes();
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        std::string error;
        context =
            engine::OffscreenContext::Create(1280, 720, engine::GraphicsApi::OpenGL33, &error);
        if (!context) {
            return;
        }
        prefs.SetInt("Quality", high ? 1 : 0);
        world = std::make_unique<engine::World>(
            engine::WorldOptions{.seed = 3, .assetsRoot = TB_TEST_ASSETS, .prefs = &prefs});
        world->screen().width = 1280;
        world->screen().height = 720;
        world->AddSystem(std::make_unique<engine::PhysicsWorld>());
        world->AddSystem(std::make_unique<engine::Input>()).SetMousePresent(false);
        engine::Tweens(*world);
        world->AddSystem(std::make_unique<engine::ads::HouseAdsService>(*world));
        ui = &world->AddSystem(std::make_unique<engine::UiSystem>(*world));
        renderer = &world->AddSystem(std::make_unique<engine::Renderer>(context.get()));
        renderer->SetOverlaySource(ui);
        engine::AudioOptions audio;
        audio.backend = engine::AudioBackend::Null;
        world->AddSystem(std::make_unique<engine::AudioSystem>(audio));
        world->LoadSceneNow("01StartMenu");
        for (int i = 0; i < 10; ++i) {
            world->Frame(kFrame);
        }
        if (selection) {
            ui->Click("Canvas/StartMenu/Play");
            ui->Click("Canvas/ChooseMenu/Upgrade");
        }
        // The camera has glided to the selection view, the panel is open, shaders are built.
        for (int i = 0; i < 120; ++i) {
            world->Frame(kFrame);
        }
        renderer->WaitForGpu();
    }
};

void BM_MenuFrame(benchmark::State& state) {
    Menu menu(state.range(0) != 0);
    if (!menu.world) {
        state.SkipWithError("no offscreen rendering here");
        return;
    }
    for (auto _ : state) {
        menu.world->Frame(kFrame);
        menu.renderer->WaitForGpu();  // the drawing is part of the cost
    }
    state.SetLabel(state.range(0) != 0 ? "high quality" : "low quality");
    state.counters["drawCalls"] = menu.renderer->stats().drawCalls;
    state.counters["triangles"] = menu.renderer->stats().triangles;
    state.counters["renderScale"] = menu.renderer->renderScale();
}
BENCHMARK(BM_MenuFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Screen pixels the overlay's triangles cover, with an image and without: what a software
// rasteriser pays for (overlaps counted once per layer).
void CountCoverage(const engine::UiDrawList& list, double& textured, double& plain) {
    textured = plain = 0.0;
    for (const engine::UiDrawCommand& c : list.commands) {
        double area = 0.0;
        for (uint32_t i = c.firstIndex; i + 2 < c.firstIndex + c.indexCount; i += 3) {
            const glm::vec2 a = list.vertices[list.indices[i]].position;
            const glm::vec2 b = list.vertices[list.indices[i + 1]].position;
            const glm::vec2 d = list.vertices[list.indices[i + 2]].position;
            area += 0.5 * std::abs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y));
        }
        (c.image != nullptr ? textured : plain) += area;
    }
}

// Arg: 0 the title screen, 1 the tank selection with its upgrade panel open.
void BM_MenuOverlay(benchmark::State& state) {
    Menu menu(true, state.range(0) != 0);
    if (!menu.world) {
        state.SkipWithError("no offscreen rendering here");
        return;
    }
    engine::UiDrawList list;
    for (auto _ : state) {
        menu.ui->BuildOverlay(list, 1280, 720);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    state.SetLabel(state.range(0) != 0 ? "selection" : "title screen");
    state.counters["vertices"] = static_cast<double>(list.vertices.size());
    state.counters["commands"] = static_cast<double>(list.commands.size());
    double textured = 0.0;
    double plain = 0.0;
    CountCoverage(list, textured, plain);
    state.counters["texturedPixels"] = textured;
    state.counters["plainPixels"] = plain;
}
BENCHMARK(BM_MenuOverlay)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
