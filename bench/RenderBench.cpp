// Frame time of the renderer offscreen at 1280x720: a grid of boxes and cylinders, and a
// battle-sized scene of tank-like groups around a village, at each quality level.
#include "RenderBenchCpu.h"

#include "platform/render/BattleScaleScene.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/RenderResources.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

using namespace engine;

// Indexed by RenderPass value in Report, so the names must stand in the order of that enum.
constexpr const char* kPassNames[] = {"shadow_ms",      "opaque_ms", "sky_ms",
                                      "transparent_ms", "post_ms",   "ui_ms"};
// A pass added without a name stops the build here, but two names in swapped order would still
// compile.
static_assert(sizeof(kPassNames) / sizeof(kPassNames[0]) == static_cast<size_t>(RenderPass::Count));

// Counters of the last frame, and the cost of each pass averaged over a few timed frames.
void Report(benchmark::State& state, World& world, Renderer& renderer) {
    // Copied before pass timing is switched on, so these counts belong to the benchmark's own last
    // frame and the extra frames below cannot change them.
    const RenderStats untimed = renderer.stats();
    state.counters["drawCalls"] = untimed.drawCalls;
    state.counters["triangles"] = untimed.triangles;
    state.counters["stateChanges"] = untimed.stateChanges;
    state.counters["visible"] = untimed.visibleRenderers;
    constexpr int kTimedFrames = 8;
    float sums[static_cast<int>(RenderPass::Count)] = {};
    float prepare = 0.0f;
    renderer.SetPassTiming(true);
    // These frames run after the measured loop has ended, so the cost of timing the passes stays
    // out of the reported frame time. They do move the world on by another 8 × 0.02 = 0.16 s.
    for (int i = 0; i < kTimedFrames; ++i) {
        world.Frame(0.02f);
        for (int p = 0; p < static_cast<int>(RenderPass::Count); ++p) {
            sums[p] += renderer.stats().passMilliseconds[p];
        }
        prepare += renderer.stats().prepareMilliseconds;
    }
    renderer.SetPassTiming(false);
    for (int p = 0; p < static_cast<int>(RenderPass::Count); ++p) {
        // A mean per frame: passes summing to 12 ms over the 8 frames are reported as 1.5.
        state.counters[kPassNames[p]] = sums[p] / kTimedFrames;
    }
    state.counters["prepare_ms"] = prepare / kTimedFrames;
}

// Args: object count, quality (0 low, 1 shadows and fog, 2 high).
void BM_RenderFrame(benchmark::State& state) {
    // Has to come before the context is created, so that Mesa sees it when it starts up. Without
    // it, shaders cached on disk by an earlier run could shorten this one.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    auto context = OffscreenContext::Create(1280, 720);
    if (!context) {
        state.SkipWithError("no EGL offscreen context");
        return;
    }
    // Declared after the context, so it is destroyed first: the renderer it owns holds a raw
    // pointer to that context.
    World world;
    Renderer& renderer = world.AddSystem(std::make_unique<Renderer>(context.get()));
    renderer.SetQuality(static_cast<int>(state.range(1)));
    renderer.settings().fog = true;
    GameObject& camObject = world.CreateObject("Cam");
    camObject.SetTag("MainCamera");
    camObject.transform().SetPosition({0, 25, -60});
    camObject.transform().SetEulerAngles({25, 0, 0});
    camObject.AddComponent<Camera>();
    GameObject& sun = world.CreateObject("Sun");
    sun.transform().SetEulerAngles({50, 30, 0});
    sun.AddComponent<Light>();
    auto* ground = world.CreateObject("Ground").AddComponent<MeshRenderer>();
    ground->mesh = MeshBuilder::Plane(400, 400, 8);
    const auto box = RenderResources::Global().FindMesh("box");
    const auto cylinder = RenderResources::Global().FindMesh("cylinder");
    const auto count = static_cast<int>(state.range(0));
    // Rounded up so that the grid has room for every object: 200 gives 15 columns, 2000 gives 45.
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    for (int i = 0; i < count; ++i) {
        auto* r = world.CreateObject("Obj").AddComponent<MeshRenderer>();
        // With 15 columns x runs from -21 to 21, and the 14 rows put z between -20 and 19.
        const float x = static_cast<float>(i % side - side / 2) * 3.0f;
        const float z = static_cast<float>(i / side) * 3.0f - 20.0f;
        r->transform().SetPosition({x, 1.0f, z});
        r->mesh = (i % 2 == 0) ? box : cylinder;
        r->material().color =
            glm::vec4(0.3f + 0.7f * static_cast<float>(i % 7) / 7.0f, 0.6f, 0.4f, 1.0f);
    }
    // One frame outside the loop, so that first-frame work is not measured.
    world.Frame(0.02f);
    const double cpuStart = bench::ProcessCpuMilliseconds();
    for (auto _ : state) {
        world.Frame(0.02f);
        renderer.WaitForGpu();  // count the whole frame, not just its submission
    }
    // The floor of 1 keeps the division valid if no iteration ran.
    state.counters["cpu_ms"] = (bench::ProcessCpuMilliseconds() - cpuStart) /
                               static_cast<double>(std::max<int64_t>(1, state.iterations()));
    // Comes after cpu_ms is taken, because its extra frames use processor time too.
    Report(state, world, renderer);
}
// Six runs, one per pair of arguments. Wall time is used because the main thread's processor time
// would miss work done while it waits in WaitForGpu.
BENCHMARK(BM_RenderFrame)
    ->ArgsProduct({{200, 2000}, {0, 1, 2}})
    ->ArgNames({"objects", "quality"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Ten tank-like groups of 179 parts (tracks moving every frame), 60 houses with roofs,
// 100 walls and 100 rocks over a ground plane, seen from the scene's own camera.
// Args: quality, render scale in percent.
void BM_BattleScale(benchmark::State& state) {
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    auto context = OffscreenContext::Create(1280, 720);
    if (!context) {
        state.SkipWithError("no EGL offscreen context");
        return;
    }
    World world;
    Renderer& renderer = world.AddSystem(std::make_unique<Renderer>(context.get()));
    renderer.SetQuality(static_cast<int>(state.range(0)));
    renderer.SetRenderScale(static_cast<float>(state.range(1)) / 100.0f);
    // On at quality 2 only, whereas BM_RenderFrame has fog at every level, so the two are not
    // directly comparable.
    renderer.settings().fog = state.range(0) >= 2;
    auto* scene = world.CreateObject("Battle").AddComponent<BattleScaleScene>();
    scene->SetCameraAngle(20.0f);
    for (int i = 0; i < 3; ++i) {
        world.Frame(0.02f);
    }
    // Drains the warm-up frames, or the first timed iteration would also wait for their work.
    renderer.WaitForGpu();
    const double cpuStart = bench::ProcessCpuMilliseconds();
    for (auto _ : state) {
        world.Frame(0.02f);
        renderer.WaitForGpu();
    }
    state.counters["cpu_ms"] = (bench::ProcessCpuMilliseconds() - cpuStart) /
                               static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["renderers"] = scene->rendererCount();
    Report(state, world, renderer);
}
BENCHMARK(BM_BattleScale)
    ->ArgsProduct({{0, 1, 2}, {100, 75}})
    ->ArgNames({"quality", "scale"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
