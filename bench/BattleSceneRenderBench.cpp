// Cost of drawing the real battle scene (and the start menu) at 1280 x 720 offscreen: the player's
// tank, nine enemy tanks, the map with its village, woods, rocks and walls, and the HUD, from the
// player's camera, at each quality level held through the game's own settings, at render scale 1
// and 0.75. Prints the cost of each pass, draw calls, triangles and state changes;
// $TB_BENCH_SHOT=PREFIX also writes each case's last frame to PREFIX_LEVEL_SCALE.png.
#include "GameTestSetup.h"
#include "RenderBenchCpu.h"

#include "core/PassID.h"
#include "platform/ads/HouseAdsService.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UiSystem.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr const char* kPassNames[] = {"shadow_ms",      "opaque_ms", "sky_ms",
                                      "transparent_ms", "post_ms",   "ui_ms"};
static_assert(sizeof(kPassNames) / sizeof(kPassNames[0]) ==
              static_cast<size_t>(engine::RenderPass::Count));

struct BattleView {
    engine::PreferenceStore prefs;
    std::unique_ptr<engine::OffscreenContext> context;
    std::unique_ptr<engine::World> world;
    engine::Renderer* renderer = nullptr;

    BattleView(const char* scene, int level, float scale) {
        SetUpGameTypes();
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        std::string error;
        context =
            engine::OffscreenContext::Create(1280, 720, engine::GraphicsApi::OpenGL33, &error);
        if (!context) {
            return;
        }
        prefs.SetInt("Quality", level >= 2 ? 1 : 0);
        world = std::make_unique<engine::World>(
            engine::WorldOptions{.seed = 0, .assetsRoot = TB_TEST_ASSETS, .prefs = &prefs});
        world->screen().width = 1280;
        world->screen().height = 720;
        world->AddSystem(std::make_unique<engine::PhysicsWorld>());
        world->AddSystem(std::make_unique<engine::Input>()).SetMousePresent(false);
        engine::Tweens(*world);
        world->AddSystem(std::make_unique<engine::ads::HouseAdsService>(*world));
        auto& ui = world->AddSystem(std::make_unique<engine::UiSystem>(*world));
        renderer = &world->AddSystem(std::make_unique<engine::Renderer>(context.get()));
        renderer->SetOverlaySource(&ui);
        renderer->HoldQuality(level);
        renderer->HoldRenderScale(scale);
        engine::AudioOptions audio;
        audio.backend = engine::AudioBackend::Null;
        world->AddSystem(std::make_unique<engine::AudioSystem>(audio));
        for (const char* name : {"GameRoot", "PassID", "SoundManager"}) {
            world->Instantiate(*world->templates().FindTemplate(name, error));
        }
        PassID::instance->selectTankId = 0;  // the tank a first battle is played with
        world->LoadSceneNow(scene);
        // The tanks have settled and the AI is moving; every shader is built.
        for (int i = 0; i < 240; ++i) {
            world->Frame(kFrame);
        }
        renderer->WaitForGpu();
    }
};

// Args: quality level, render scale in percent.
void SceneFrame(benchmark::State& state, const char* scene) {
    BattleView view(scene, static_cast<int>(state.range(0)),
                    static_cast<float>(state.range(1)) / 100.0f);
    if (!view.world) {
        state.SkipWithError("no offscreen rendering here");
        return;
    }
    const double cpuStart = bench::ProcessCpuMilliseconds();
    for (auto _ : state) {
        view.world->Frame(kFrame);
        view.renderer->WaitForGpu();  // the drawing is part of the cost
    }
    state.counters["cpu_ms"] = (bench::ProcessCpuMilliseconds() - cpuStart) /
                               static_cast<double>(std::max<int64_t>(1, state.iterations()));
    const engine::RenderStats untimed = view.renderer->stats();
    state.counters["drawCalls"] = untimed.drawCalls;
    state.counters["triangles"] = untimed.triangles;
    state.counters["stateChanges"] = untimed.stateChanges;
    state.counters["visible"] = untimed.visibleRenderers;
    constexpr int kTimedFrames = 8;
    float sums[static_cast<int>(engine::RenderPass::Count)] = {};
    view.renderer->SetPassTiming(true);
    for (int i = 0; i < kTimedFrames; ++i) {
        view.world->Frame(kFrame);
        for (int p = 0; p < static_cast<int>(engine::RenderPass::Count); ++p) {
            sums[p] += view.renderer->stats().passMilliseconds[p];
        }
    }
    view.renderer->SetPassTiming(false);
    if (const char* shot = std::getenv("TB_BENCH_SHOT"); shot != nullptr) {
        view.renderer->SaveScreenshot(std::string(shot) + "_" + scene + "_" +
                                      std::to_string(state.range(0)) + "_" +
                                      std::to_string(state.range(1)) + ".png");
    }
    for (int p = 0; p < static_cast<int>(engine::RenderPass::Count); ++p) {
        state.counters[kPassNames[p]] = sums[p] / kTimedFrames;
    }
}
void BM_BattleSceneFrame(benchmark::State& state) {
    SceneFrame(state, "02GameScene");
}
BENCHMARK(BM_BattleSceneFrame)
    ->ArgsProduct({{0, 1, 2}, {100, 75}})
    ->ArgNames({"quality", "scale"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();

// The start menu's first screen: the showcase tank on its stage under the title.
void BM_StartMenuFrame(benchmark::State& state) {
    SceneFrame(state, "01StartMenu");
}
BENCHMARK(BM_StartMenuFrame)
    ->ArgsProduct({{0, 2}, {100}})
    ->ArgNames({"quality", "scale"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
