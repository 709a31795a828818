// Cost of the game's content: building the battle map, dressing a tank, and drawing the tank
// showroom (every tank lined up on the map) offscreen at 1280x720 at each quality level.
#include "GameTestSetup.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

std::shared_ptr<const engine::Template> Find(engine::World& world, const char* name) {
    std::string error;
    return world.templates().FindTemplate(name, error);
}

// The map built from its seed: terrain, colliders, village, woods, rocks and block walls.
void BM_BuildBattlefield(benchmark::State& state) {
    SetUpGameTypes();
    for (auto _ : state) {
        engine::World world({.assetsRoot = TB_TEST_ASSETS});
        world.AddSystem(std::make_unique<engine::PhysicsWorld>());
        benchmark::DoNotOptimize(world.Instantiate(*Find(world, "Battlefield")));
    }
}
BENCHMARK(BM_BuildBattlefield)->Unit(benchmark::kMillisecond);

// One more tank of a look already seen (its meshes come from the cache).
void BM_DressTank(benchmark::State& state) {
    SetUpGameTypes();
    engine::World world({.assetsRoot = TB_TEST_ASSETS});
    auto tank = Find(world, "ShowcaseTank07");
    world.Instantiate(*tank);
    for (auto _ : state) {
        engine::GameObject* made = world.Instantiate(*tank);
        world.Destroy(*made);
        world.Frame(0.0f);
    }
}
BENCHMARK(BM_DressTank)->Unit(benchmark::kMicrosecond);

// Arg: quality (0 low, 1 shadows and fog, 2 high).
void BM_ShowroomFrame(benchmark::State& state) {
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    SetUpGameTypes();
    auto context = engine::OffscreenContext::Create(1280, 720);
    if (!context) {
        state.SkipWithError("no EGL offscreen context");
        return;
    }
    engine::World world({.assetsRoot = TB_TEST_ASSETS});
    world.AddSystem(std::make_unique<engine::PhysicsWorld>());
    auto& renderer = world.AddSystem(std::make_unique<engine::Renderer>(context.get()));
    renderer.SetQuality(static_cast<int>(state.range(0)));
    world.LoadSceneNow("TankShowroom");
    world.Frame(0.02f);
    for (auto _ : state) {
        world.Frame(0.02f);
        renderer.WaitForGpu();  // the whole frame, not just its submission
    }
    state.counters["drawCalls"] = renderer.stats().drawCalls;
    state.counters["triangles"] = renderer.stats().triangles;
    state.counters["visible"] = renderer.stats().visibleRenderers;
    state.counters["objects"] = static_cast<double>(world.objectCount());
}
BENCHMARK(BM_ShowroomFrame)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("quality")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
